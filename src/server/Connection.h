#pragma once

#include <asio/ip/tcp.hpp>
#include <asio/steady_timer.hpp>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "server/RequestLog.h"
#include "server/ServerOptions.h"

namespace vrh::server {

// One client connection of the reference server: one request, one answer, then close. This
// base gives the derived services reads and writes under the per-wait time-out and logs one
// line per connection when it ends: "<service> <client> <request> -> <result>".
//
// Every handler of a connection runs on the strand of its socket, so a connection's state
// needs no lock. Pending operations hold the connection alive; it goes with the last of them.
class Connection : public std::enable_shared_from_this<Connection> {
 public:
  // The largest piece read or sent in one operation.
  static constexpr size_t kChunkBytes = size_t{64} * 1024;

  virtual ~Connection() = default;
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  virtual void start() = 0;

 protected:
  using Next = std::function<void()>;

  // socket must run on a strand of its own.
  Connection(asio::ip::tcp::socket socket, std::string_view service, const ServerLimits& limits,
             RequestLog& log);

  // Reads exactly n bytes into received(), then calls next. The buffer grows with the bytes
  // that arrive, not with n, so a length a client merely announces costs no memory.
  void readExact(size_t n, Next next);
  const std::vector<uint8_t>& received() const { return m_received; }
  // readExact for a length the client announced; one that is negative or over the limit
  // closes the connection instead.
  void readAnnounced(int32_t length, Next next);

  // Sends bytes, which must stay unchanged until next is called.
  void send(std::span<const uint8_t> bytes, Next next);

  // Names the request in the log line.
  void describe(std::string request) { m_request = std::move(request); }

  // Logs the connection's line with this result and closes it; later calls do nothing.
  void finish(std::string_view result);

  // The client's address as this server sees it (an IPv4 address for an IPv4 client, also on
  // an IPv6 socket).
  const std::string& clientAddress() const { return m_clientAddress; }

 private:
  void readChunk();
  void armDeadline();
  void fail(const std::error_code& error);

  asio::ip::tcp::socket m_socket;
  asio::steady_timer m_deadline;
  std::string m_service;
  ServerLimits m_limits;
  RequestLog& m_log;
  std::string m_clientAddress;
  std::string m_client;
  std::string m_request = "(no request)";
  std::vector<uint8_t> m_received;
  size_t m_wanted = 0;
  Next m_next;
  bool m_finished = false;
};

}  // namespace vrh::server
