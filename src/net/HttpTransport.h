#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

// The narrow interface between HttpGet's rules and the library that speaks HTTP (libcurl). A
// program may load that library only at its first transfer (see CMakeLists.txt), so the
// interface crosses a library boundary: it holds plain values and virtual calls, and nothing
// thrown crosses it.
namespace vrh {

// One GET as the transport makes it: http and https only, no redirects followed, no content
// encoding asked for or decoded.
struct HttpRequest {
  std::string url;
  int connectTimeoutMs = 0;
  int64_t maxBodyBytes = 0;  // a body announced longer fails before it is read
  // The longest wait for data a transport may make without asking the receiver's Progress
  // (WinHTTP, whose blocked read a closed request may not end everywhere); libcurl asks it
  // throughout and needs none.
  int stallTimeoutMs = 0;
  // Above 0: only the bytes from this offset on are asked for ("Range: bytes=N-"), and only if
  // the file is still the one ifRange names (an ETag or a Last-Modified date).
  int64_t rangeFrom = 0;
  std::string ifRange;
  // "host:port" of the proxy to go through; empty: the system's settings.
  std::string proxy;
  // The size of the reads worth making, so that a capped transfer arrives in small pieces.
  size_t readSize = kLargestRead;
  static constexpr size_t kLargestRead = size_t{1} << 20;
};

// The response's head, as far as a transfer that resumes needs it; a field the response lacks
// is empty (contentLength -1).
struct HttpHead {
  long status = 0;
  int64_t contentLength = -1;
  std::string contentRange;
  std::string etag;
  std::string lastModified;
};

// What the transport hands on while the body arrives; false from either ends the transfer.
class HttpReceiver {
 public:
  // Once the head of a response that is not an error has arrived, before any of its body.
  virtual bool Head(const HttpHead& head) = 0;
  virtual bool Receive(std::span<const uint8_t> bytes) = 0;
  // total: the announced size, 0 until known.
  virtual bool Progress(int64_t total, int64_t received) = 0;

 protected:
  ~HttpReceiver() = default;
};

// How a transfer ended: error is empty when the exchange completed (a status of 400 or more
// does not complete it), else the transport's words for what failed, also when the receiver
// ended it; status is the response code, 0 when none arrived.
struct HttpOutcome {
  std::string error;
  long status = 0;
};

class HttpTransport {
 public:
  virtual HttpOutcome Get(const HttpRequest& request, HttpReceiver& receiver) const = 0;

 protected:
  ~HttpTransport() = default;
};

// The transport this program uses: libcurl linked in, or the library vrh_curl loaded on the
// first call. NetError when it cannot be loaded.
const HttpTransport& ProgramHttpTransport();

// The function vrh_curl exports: `const HttpTransport* vrh_curl_transport()`.
inline constexpr const char* kCurlTransportEntry = "vrh_curl_transport";

}  // namespace vrh
