#include "server/Connection.h"

#include <asio/error.hpp>
#include <asio/read.hpp>
#include <asio/write.hpp>

#include <algorithm>
#include <utility>

namespace vrh::server {
namespace {

asio::ip::address Unmapped(const asio::ip::address& address) {
  if (address.is_v6() && address.to_v6().is_v4_mapped()) {
    return asio::ip::make_address_v4(asio::ip::v4_mapped, address.to_v6());
  }
  return address;
}

}  // namespace

Connection::Connection(asio::ip::tcp::socket socket, std::string_view service,
                       const ServerLimits& limits, RequestLog& log)
    : m_socket(std::move(socket)),
      m_deadline(m_socket.get_executor()),
      m_service(service),
      m_limits(limits),
      m_log(log) {
  std::error_code error;
  const auto endpoint = m_socket.remote_endpoint(error);
  m_clientAddress = error ? "?" : Unmapped(endpoint.address()).to_string();
  m_client = error ? m_clientAddress : m_clientAddress + ":" + std::to_string(endpoint.port());
}

void Connection::readExact(size_t n, Next next) {
  m_received.clear();
  m_wanted = n;
  m_next = std::move(next);
  readChunk();
}

void Connection::readAnnounced(int32_t length, Next next) {
  if (length < 0 || length > m_limits.maxBodyBytes) {
    return finish("length " + std::to_string(length) + " refused, closed");
  }
  readExact(static_cast<size_t>(length), std::move(next));
}

void Connection::readChunk() {
  if (m_received.size() == m_wanted) {
    std::exchange(m_next, nullptr)();
    return;
  }
  const size_t offset = m_received.size();
  const size_t chunk = std::min(kChunkBytes, m_wanted - offset);
  m_received.resize(offset + chunk);
  armDeadline();
  asio::async_read(m_socket, asio::buffer(m_received.data() + offset, chunk),
                   [this, self = shared_from_this()](const std::error_code& error, size_t) {
                     if (error) return fail(error);
                     readChunk();
                   });
}

void Connection::send(std::span<const uint8_t> bytes, Next next) {
  armDeadline();
  asio::async_write(m_socket, asio::buffer(bytes.data(), bytes.size()),
                    [this, self = shared_from_this(), next = std::move(next)](
                        const std::error_code& error, size_t) {
                      if (error) return fail(error);
                      next();
                    });
}

void Connection::armDeadline() {
  m_deadline.expires_after(m_limits.timeout);
  m_deadline.async_wait([this, self = shared_from_this()](const std::error_code& error) {
    // A wait that expired just as the deadline was moved on is no time-out.
    if (error || m_deadline.expiry() > std::chrono::steady_clock::now()) return;
    finish("timed out");
  });
}

void Connection::fail(const std::error_code& error) {
  if (error == asio::error::eof) return finish("closed by the client");
  finish(error.message());
}

void Connection::finish(std::string_view result) {
  if (m_finished) return;
  m_finished = true;
  m_log.Write(m_service + " " + m_client + " " + m_request + " -> " + std::string(result));
  m_deadline.cancel();
  std::error_code ignored;
  m_socket.close(ignored);
}

}  // namespace vrh::server
