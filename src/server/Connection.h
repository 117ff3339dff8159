#pragma once

#include <asio/ip/tcp.hpp>
#include <asio/steady_timer.hpp>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/posix/UniqueFd.h"
#include "server/ConnectionLimiter.h"
#include "server/RequestLog.h"
#include "server/ServerMetrics.h"
#include "server/ServerOptions.h"

namespace vrh::server {

// One client connection of the reference server: one request, one answer, then close, unless
// the service keeps it open for the next request (the web folder's keep-alive). This base reads
// each request under the request time-out and the size limit, sends the answer (a file straight
// from the page cache to the socket) under the per-wait time-out, and logs one line per request:
// "<service> <client> <request> -> <result>".
//
// Every handler of a connection runs on the strand of its socket, so a connection's state
// needs no lock. Pending operations hold the connection alive; it goes with the last of them.
// An exception from a handler (std::bad_alloc included) ends that connection alone.
class Connection : public std::enable_shared_from_this<Connection> {
 public:
  virtual ~Connection() = default;
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // Serves the connection when its service's limiter admits one more from its address; refuses
  // it at once otherwise (OnRefused). While it has no whole request it is idle, and closes
  // when the limiter gives its place to a newcomer. A connection from one of the balancers
  // must start with a PROXY protocol header (ProxyHeader), read first within the request
  // time-out; the client it names is then the connection's client, for the caps, the log and
  // the service, and a connection without one is refused.
  // What the connection counts in: the server's metrics, under its service.
  struct Counting {
    ServerMetrics* metrics = nullptr;
    ServerMetrics::Service service = ServerMetrics::Service::kUpdate;
  };
  void Start(ConnectionLimiter& limiter, Counting counting,
             const std::set<std::string>& balancers = {});

 protected:
  using Next = std::function<void()>;

  // A file opened for sending, with its size and modification time (nanoseconds since the
  // epoch) as opened, so a file replaced meanwhile cannot mismatch them; first and count say
  // which of its bytes are sent (all of them unless set).
  struct OpenedFile {
    UniqueFd file;
    uint64_t size = 0;
    int64_t modifiedNs = 0;
    uint64_t first = 0;
    uint64_t count = 0;
  };
  // The file at path, opened to send; none when it cannot be read or is a secret key.
  static std::optional<OpenedFile> OpenForSending(const std::filesystem::path& path);
  // A file opened to read, to send; none when it is no regular file or is a secret key.
  static std::optional<OpenedFile> ReadyToSend(UniqueFd file);

  // socket must run on a strand of its own.
  Connection(asio::ip::tcp::socket socket, std::string_view service, const ServerLimits& limits,
             RequestLog& log);

  // The service's first step once the connection is admitted.
  virtual void OnStart() = 0;
  // A connection the limiter refused, with the cap that refused it; closed with a log line
  // unless the service says more.
  virtual void OnRefused(const std::string& cap);

  // Reads until Received() holds exactly n bytes, then calls next. The buffer grows with the
  // bytes that arrive, not with n.
  void ReadExact(size_t n, Next next);
  // ReadExact for a length the client announced; one that is negative or over the request
  // limit closes the connection instead.
  void ReadAnnounced(int32_t length, Next next);
  // Reads whatever arrives next (at least one byte), appends it to Received(), calls next.
  void ReadMore(Next next);
  const std::vector<uint8_t>& Received() const { return m_received; }
  const ServerLimits& Limits() const { return m_limits; }

  // Sends head, then the file's bytes when there is one, then logs result and closes (or, asked
  // to stay open, waits for the next request). The connection is busy from now on: it keeps
  // its place under the caps.
  void Answer(std::vector<uint8_t> head, std::string result);
  void AnswerWithFile(std::vector<uint8_t> head, OpenedFile file, std::string result);

  // The answer being made lets the client send another request (HTTP keep-alive): once it is
  // sent, the connection logs the request and starts over with OnStart, keeping the bytes
  // received beyond what was consumed.
  void KeepOpenAfterAnswer();
  // Whether the connection may stay open after its answer: not once the server stops.
  bool MayKeepOpen() const;
  // Drops the first n bytes received (a request that was read), keeping what follows.
  void Consume(size_t n);

  // Names the request in the log line.
  void Describe(std::string request) { m_request = std::move(request); }

  // Logs the connection's line with this result and closes it; later calls do nothing.
  void Finish(std::string_view result);

  // The client's address as this server sees it (an IPv4 address for an IPv4 client, also on
  // an IPv6 socket).
  const std::string& ClientAddress() const { return m_clientAddress; }

 private:
  // Runs a step of the connection; an exception from it ends the connection.
  void Run(const Next& step);
  void ReadProxyHeader(ConnectionLimiter& limiter);
  void Admit(ConnectionLimiter& limiter);
  // What the limiter calls to close this connection while idle, from any thread.
  ConnectionLimiter::Evict Eviction();
  void ReadRest(size_t n, Next next);
  // Reads what arrives next, up to a total of `total` bytes received.
  void ReadInto(size_t total, Next next);
  bool SendHeadAtOnce();
  void SendFileBytes();
  void WaitUntilWritable();
  void Complete();
  // Counts the request in the metrics and writes its log line.
  void Record(std::string_view result);
  // Ends the connection when the current wait lasts until deadline.
  void ArmDeadline(std::chrono::steady_clock::time_point deadline);
  void Fail(const std::error_code& error);

  asio::ip::tcp::socket m_socket;
  asio::steady_timer m_deadline;
  std::chrono::steady_clock::time_point m_requestDeadline;
  std::string m_service;
  ServerLimits m_limits;
  RequestLog& m_log;
  ConnectionLimiter::Slot m_slot;
  std::string m_clientAddress;
  std::string m_client;
  static constexpr const char* kNoRequest = "(no request)";
  std::string m_request = kNoRequest;
  std::vector<uint8_t> m_received;
  std::vector<uint8_t> m_head;
  std::optional<OpenedFile> m_file;
  uint64_t m_fileSent = 0;
  uint64_t m_sent = 0;
  Counting m_counting;
  std::optional<ServerMetrics::Refusal> m_refusal;
  std::string m_result;
  bool m_finished = false;
  bool m_keepOpen = false;         // the answer being sent keeps the connection open
  bool m_betweenRequests = false;  // kept open, nothing of the next request received yet
};

}  // namespace vrh::server
