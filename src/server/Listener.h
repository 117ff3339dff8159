#pragma once

#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/steady_timer.hpp>

#include <cstdint>
#include <functional>

namespace vrh::server {

// Accepts connections on one address and port and hands each, on a strand of its own, to
// serve. Accepting stops when the io_context stops or the listener goes.
class Listener {
 public:
  using Serve = std::function<void(asio::ip::tcp::socket)>;

  // std::runtime_error naming the address and port when they cannot be bound.
  Listener(asio::io_context& io, const asio::ip::tcp::endpoint& endpoint, Serve serve);

  uint16_t Port() const { return m_acceptor.local_endpoint().port(); }

 private:
  void AcceptNext();
  // Hands the socket to m_serve; a connection that cannot be set up is dropped.
  void Dispatch(asio::ip::tcp::socket socket);
  // After a failed accept (out of descriptors, say), waits a moment instead of spinning.
  void AcceptLater();

  asio::io_context& m_io;
  asio::ip::tcp::acceptor m_acceptor;
  asio::steady_timer m_retry;
  Serve m_serve;
};

}  // namespace vrh::server
