#include "net/CurlTransport.h"

#include <curl/curl.h>

#include <cctype>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace vrh {
namespace {

struct CurlDeleter {
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
using CurlHandle = std::unique_ptr<CURL, CurlDeleter>;

// libcurl's global set-up is not safe to race with a first handle on another thread.
void InitialiseCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The receiver, and the head of the response as its lines arrive.
struct Response {
  HttpReceiver& receiver;
  HttpHead head;
};

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  }
  return true;
}

// The value of a "Name: value" line when its name is the lower-case name given.
bool FieldValue(std::string_view line, std::string_view name, std::string& value) {
  if (!StartsWithNoCase(line, name) || line.size() <= name.size() || line[name.size()] != ':') {
    return false;
  }
  line.remove_prefix(name.size() + 1);
  while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
  value.assign(line);
  return true;
}

// One line of the head, its line end taken off; the blank line that ends it hands the head on.
bool HeadLine(Response& response, std::string_view line) {
  HttpHead& head = response.head;
  if (line.empty()) {
    return head.status >= 200 && head.status < 400 ? response.receiver.Head(head) : true;
  }
  if (StartsWithNoCase(line, "http/")) {
    head = {};
    const size_t space = line.find(' ');
    if (space != std::string_view::npos) head.status = std::atol(line.data() + space + 1);
    return true;
  }
  std::string length;
  if (FieldValue(line, "content-length", length)) head.contentLength = std::atoll(length.c_str());
  FieldValue(line, "content-range", head.contentRange);
  FieldValue(line, "etag", head.etag);
  FieldValue(line, "last-modified", head.lastModified);
  return true;
}

size_t OnHeader(char* data, size_t size, size_t count, void* response) {
  std::string_view line(data, size * count);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  return HeadLine(*static_cast<Response*>(response), line) ? size * count : 0;
}

// Returning a count other than size, or non-zero from the progress callback, ends the transfer.
size_t OnWrite(char* data, size_t size, size_t count, void* response) {
  const std::span bytes(reinterpret_cast<const uint8_t*>(data), size * count);
  return static_cast<Response*>(response)->receiver.Receive(bytes) ? bytes.size() : 0;
}

int OnProgress(void* response, curl_off_t total, curl_off_t received, curl_off_t, curl_off_t) {
  return static_cast<Response*>(response)->receiver.Progress(total, received) ? 0 : 1;
}

struct HeaderListDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using HeaderList = std::unique_ptr<curl_slist, HeaderListDeleter>;

// A package is taken byte for byte as it lies on the server: no content encoding is asked for,
// and libcurl decodes none.
HeaderList RequestHeaders(const HttpRequest& request) {
  HeaderList list(curl_slist_append(nullptr, "Accept-Encoding: identity"));
  if (request.rangeFrom > 0) {
    const std::string range = "Range: bytes=" + std::to_string(request.rangeFrom) + "-";
    const std::string ifRange = "If-Range: " + request.ifRange;
    curl_slist_append(list.get(), range.c_str());
    curl_slist_append(list.get(), ifRange.c_str());
  }
  return list;
}

void Configure(CURL* curl, const HttpRequest& request, Response& response, curl_slist* headers) {
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, long{request.connectTimeoutMs});
  curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t{request.maxBodyBytes});
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, OnHeader);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &response);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnWrite);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &response);
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &response);
  // Without a proxy named, libcurl takes the one the environment names (http_proxy, no_proxy).
  if (!request.proxy.empty()) {
    curl_easy_setopt(curl, CURLOPT_PROXY, ("http://" + request.proxy).c_str());
  }
  if (request.readSize < CURL_MAX_WRITE_SIZE) {
    curl_easy_setopt(curl, CURLOPT_BUFFERSIZE, static_cast<long>(request.readSize));
  }
}

}  // namespace

HttpOutcome CurlTransport::Get(const HttpRequest& request, HttpReceiver& receiver) const {
  InitialiseCurlOnce();
  const CurlHandle curl(curl_easy_init());
  if (!curl) return {"cannot start an HTTP transfer"};
  const HeaderList headers = RequestHeaders(request);
  Response response{receiver, {}};
  Configure(curl.get(), request, response, headers.get());
  const CURLcode result = curl_easy_perform(curl.get());
  HttpOutcome outcome;
  if (result != CURLE_OK) outcome.error = curl_easy_strerror(result);
  curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &outcome.status);
  return outcome;
}

}  // namespace vrh
