#include "server/Listener.h"

#include <asio/error.hpp>
#include <asio/strand.hpp>

#include <chrono>
#include <exception>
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
    throw std::runtime_error("cannot listen on " + endpoint.address().to_string() + ":" +
                             std::to_string(endpoint.port()) + ": " + error.code().message());
  }
}

}  // namespace

Listener::Listener(asio::io_context& io, const asio::ip::tcp::endpoint& endpoint, Serve serve)
    : m_io(io), m_acceptor(Bind(io, endpoint)), m_retry(io), m_serve(std::move(serve)) {
  AcceptNext();
}

void Listener::AcceptNext() {
  m_acceptor.async_accept(asio::make_strand(m_io),
                          [this](const std::error_code& error, asio::ip::tcp::socket socket) {
                            if (error == asio::error::operation_aborted) return;
                            if (error) return AcceptLater();
                            Dispatch(std::move(socket));
                            AcceptNext();
                          });
}

void Listener::Dispatch(asio::ip::tcp::socket socket) {
  try {
    m_serve(std::move(socket));
  } catch (const std::exception&) {
    // Out of memory for this connection: it closes with its socket, others are unaffected.
  }
}

void Listener::AcceptLater() {
  constexpr std::chrono::milliseconds kRetryDelay{100};
  m_retry.expires_after(kRetryDelay);
  m_retry.async_wait([this](const std::error_code& error) {
    if (error != asio::error::operation_aborted) AcceptNext();
  });
}

}  // namespace vrh::server
