#pragma once

#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/steady_timer.hpp>
#include <asio/strand.hpp>

#include <cstdint>
#include <functional>

namespace vrh::server {

// Accepts connections on one address and port and hands each, on a strand of its own in the
// event loop place names, to serve. Accepting stops when the io_context stops, the listener goes, or Close is called.
class Listener {
 public:
  using Serve = std::function<void(asio::ip::tcp::socket)>;
  // The event loop that runs the next connection; called from the listener's strand.
  using Place = std::function<asio::io_context&()>;

  // Listens in io. std::runtime_error naming the address and port when they cannot be bound.
  Listener(asio::io_context& io, const asio::ip::tcp::endpoint& endpoint, Serve serve,
           Place place);

  uint16_t Port() const { return m_port; }

  // Stops accepting and frees the port; connections accepted before go on. Returns once it is
  // closed; never called from a thread that runs the io_context.
  void Close();

 private:
  void AcceptNext();
  // Hands the socket to m_serve; a connection that cannot be set up is dropped.
  void Dispatch(asio::ip::tcp::socket socket);
  // After a failed accept (out of descriptors, say), waits a moment instead of spinning.
  void AcceptLater();

  // Runs every handler of the acceptor and of m_retry, and Close.
  asio::strand<asio::io_context::executor_type> m_strand;
  asio::ip::tcp::acceptor m_acceptor;
  uint16_t m_port = 0;
  asio::steady_timer m_retry;
  Serve m_serve;
  Place m_place;
};

}  // namespace vrh::server
