/*
 * Accepts connections on one endpoint from a strand of its own: each accepted socket gets a new
 * strand on the io_context that m_place returns and goes to m_serve, and the next accept starts at
 * once. A failed accept other than a cancellation waits 100 ms on the retry timer before trying
 * again. Close runs on the same strand and waits until the acceptor is closed and the timer
 * cancelled; after that, the pending handlers see operation_aborted or a closed acceptor and start
 * no new accept.
 */
#include "server/Listener.h"

#include <asio/bind_executor.hpp>
#include <asio/error.hpp>
#include <asio/post.hpp>

#include <chrono>
#include <exception>
#include <future>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>

namespace vrh::server {
namespace {

asio::ip::tcp::acceptor Bind(asio::io_context& io, const asio::ip::tcp::endpoint& endpoint) {
  try {
    return asio::ip::tcp::acceptor(io, endpoint);
  } catch (const std::system_error& error) {
    // A bind failure is rethrown with the address, port and reason in its text.
    throw std::runtime_error("cannot listen on " + endpoint.address().to_string() + ":" +
                             std::to_string(endpoint.port()) + ": " + error.code().message());
  }
}

}  // namespace

Listener::Listener(asio::io_context& io, const asio::ip::tcp::endpoint& endpoint, Serve serve,
                   Place place)
    : m_strand(asio::make_strand(io)),
      m_acceptor(Bind(io, endpoint)),
      m_port(m_acceptor.local_endpoint().port()),
      m_retry(m_strand),
      m_serve(std::move(serve)),
      m_place(std::move(place)) {
  // The first accept is posted so that it starts on m_strand, like every later one.
  asio::post(m_strand, [this] { AcceptNext(); });
}

void Listener::Close() {
  std::promise<void> closed;
  asio::post(m_strand, [this, &closed] {
    std::error_code ignored;
    m_acceptor.close(ignored);
    m_retry.cancel();
    closed.set_value();
  });
  // The lambda refers to the local promise, which lives long enough only because Close waits here;
  // called from a handler on m_strand, the posted step could not run and this wait would not
  // return.
  closed.get_future().wait();
}

void Listener::AcceptNext() {
  if (!m_acceptor.is_open()) return;
  // Each socket gets a strand of its own, as Connection requires of the socket it is given.
  m_acceptor.async_accept(asio::make_strand(m_place()),
                          asio::bind_executor(m_strand, [this](const std::error_code& error,
                                                               asio::ip::tcp::socket socket) {
                            if (error == asio::error::operation_aborted) return;
                            // Any other error waits out the retry delay instead of accepting again
                            // at once.
                            if (error) return AcceptLater();
                            Dispatch(std::move(socket));
                            AcceptNext();
                          }));
}

void Listener::Dispatch(asio::ip::tcp::socket socket) {
  try {
    // An exception from m_serve ends only this socket; accepting goes on.
    m_serve(std::move(socket));
  } catch (const std::exception&) {
    // Out of memory for this connection: it closes with its socket, others are unaffected.
  }
}

void Listener::AcceptLater() {
  constexpr std::chrono::milliseconds kRetryDelay{100};
  m_retry.expires_after(kRetryDelay);
  m_retry.async_wait(asio::bind_executor(m_strand, [this](const std::error_code& error) {
    if (error != asio::error::operation_aborted) AcceptNext();
  }));
}

}  // namespace vrh::server
