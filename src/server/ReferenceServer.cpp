#include "server/ReferenceServer.h"

#include <asio/io_context.hpp>
#include <asio/ip/address.hpp>

#include <memory>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

#include "server/GameStatusSession.h"
#include "server/Listener.h"
#include "server/UpdateSession.h"
#include "server/WebFolder.h"

namespace vrh::server {

// The Asio side: one io_context, its listeners and the threads that run it. Destroying it
// stops the threads first, then the listeners, then the io_context with the connections its
// pending operations still hold.
class ReferenceServer::Runtime {
 public:
  Runtime(const ServerOptions& options, const Repository& repository, RequestLog& log)
      : m_update(m_io, Endpoint(options.bindAddress, options.updatePort),
                 [&](asio::ip::tcp::socket socket) {
                   std::make_shared<UpdateSession>(std::move(socket), repository, options.limits,
                                                   log)
                       ->start();
                 }),
        m_game(m_io, Endpoint(options.bindAddress, options.gamePort),
               [&](asio::ip::tcp::socket socket) {
                 std::make_shared<GameStatusSession>(std::move(socket), options.game,
                                                     options.limits, log)
                     ->start();
               }) {
    for (int i = 0; i < std::max(1, options.threads); ++i) {
      m_threads.emplace_back([this] { m_io.run(); });
    }
  }

  ~Runtime() {
    m_io.stop();
    for (std::thread& thread : m_threads) thread.join();
  }

  uint16_t updatePort() const { return m_update.port(); }
  uint16_t gamePort() const { return m_game.port(); }

 private:
  static asio::ip::tcp::endpoint Endpoint(const std::string& address, uint16_t port) {
    std::error_code error;
    const auto parsed = asio::ip::make_address(address, error);
    if (error) throw std::runtime_error("not an IP address: '" + address + "'");
    return {parsed, port};
  }

  asio::io_context m_io;
  Listener m_update;
  Listener m_game;
  std::vector<std::thread> m_threads;
};

ReferenceServer::ReferenceServer(ServerOptions options)
    : m_options(std::move(options)), m_log(m_options.log), m_repository(m_options.repoDir) {}

ReferenceServer::~ReferenceServer() {
  stop();
}

void ReferenceServer::start() {
  if (m_runtime) throw std::runtime_error("the server is already running");
  auto runtime = std::make_unique<Runtime>(m_options, m_repository, m_log);
  if (m_options.httpPort) {
    m_web = std::make_unique<WebFolder>(m_repository, m_options.bindAddress, *m_options.httpPort,
                                        m_options.limits, m_log);
  }
  m_runtime = std::move(runtime);
}

void ReferenceServer::stop() {
  m_web.reset();
  m_runtime.reset();
}

uint16_t ReferenceServer::updatePort() const {
  return m_runtime ? m_runtime->updatePort() : 0;
}

uint16_t ReferenceServer::gamePort() const {
  return m_runtime ? m_runtime->gamePort() : 0;
}

uint16_t ReferenceServer::httpPort() const {
  return m_web ? m_web->port() : 0;
}

}  // namespace vrh::server
