#include "server/ReferenceServer.h"

#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>
#include <asio/ip/address.hpp>

#include <algorithm>
#include <atomic>
#include <exception>
#include <memory>
#include <set>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

#include "platform/ServerProcess.h"
#include "server/ConnectionLimiter.h"
#include "server/GameStatusSession.h"
#include "server/Listener.h"
#include "server/MetricsSession.h"
#include "server/ServerMetrics.h"
#include "server/UpdateSession.h"
#include "server/WebSession.h"

namespace vrh::server {
namespace {

// Descriptors kept for the process itself (logs, listeners, the repository listing).
constexpr uint64_t kReservedFiles = 64;

// The limits with each service's total lowered to its share of what the open-file limit
// allows: a connection holds its socket and, while it sends one, a file. A cap lowered is
// logged, with what to do about it.
ServerLimits WithinOpenFileLimit(ServerLimits limits, int services, RequestLog& log) {
  const uint64_t files = RaiseOpenFileLimit();
  const uint64_t affordable =
      files > kReservedFiles ? (files - kReservedFiles) / 2 / static_cast<uint64_t>(services) : 1;
  const int asked = limits.maxConnections;
  limits.maxConnections =
      static_cast<int>(std::min<uint64_t>(static_cast<uint64_t>(std::max(asked, 0)), affordable));
  if (limits.maxConnections < asked) {
    log.Write("server: the open-file limit of " + std::to_string(files) + " allows each service " +
              std::to_string(limits.maxConnections) + " connections at once, not the " +
              std::to_string(asked) +
              " asked for (--max-connections); raise the limit (ulimit -n, LimitNOFILE) to serve "
              "more");
  }
  return limits;
}

asio::ip::address ParseAddress(const std::string& address) {
  std::error_code error;
  const auto parsed = asio::ip::make_address(address, error);
  if (error) throw std::runtime_error("not an IP address: '" + address + "'");
  return parsed;
}

asio::ip::tcp::endpoint Endpoint(const std::string& address, uint16_t port) {
  return {ParseAddress(address), port};
}

// No balancer in front of a service: no connection to it starts with a PROXY protocol header.
const std::set<std::string>& NoBalancers() {
  static const std::set<std::string> none;
  return none;
}

// The balancers' addresses as a connection's client address is written.
std::set<std::string> Balancers(const std::vector<std::string>& addresses) {
  std::set<std::string> balancers;
  for (const std::string& address : addresses) {
    balancers.insert(ParseAddress(address).to_string());
  }
  return balancers;
}

}  // namespace

// The Asio side: an event loop (io_context) for each thread, which runs its share of the
// connections as nginx's workers do, without locking against the others; the listeners accept
// in the first and hand connections to each loop in turn. Destroying it stops the threads
// first, then the listeners, then the loops with the connections their pending operations
// still hold.
class ReferenceServer::Runtime {
 public:
  Runtime(const ServerOptions& options, const Repository& repository, RequestLog& log)
      : m_limits(WithinOpenFileLimit(
            options.limits, 1 + (options.gamePort ? 1 : 0) + (options.httpPort ? 1 : 0), log)),
        m_updateLimiter(m_limits.maxConnections, m_limits.maxConnectionsPerAddress),
        m_gameLimiter(m_limits.maxConnections, m_limits.maxConnectionsPerAddress),
        m_webLimiter(m_limits.maxConnections, m_limits.maxConnectionsPerAddress),
        m_log(log),
        m_balancers(Balancers(options.proxyProtocolFrom)),
        m_loops(Loops(options.threads)),
        m_update(*m_loops.front(), Endpoint(options.bindAddress, options.updatePort),
                 Sessions<UpdateSession>(repository, m_updateLimiter,
                                         ServerMetrics::Service::kUpdate, m_balancers),
                 NextLoop()) {
    if (options.gamePort) {
      m_game = std::make_unique<Listener>(
          *m_loops.front(), Endpoint(options.bindAddress, *options.gamePort),
          Sessions<GameStatusSession>(options.game, m_gameLimiter, ServerMetrics::Service::kGame),
          NextLoop());
    }
    if (options.httpPort) {
      m_web = std::make_unique<Listener>(
          *m_loops.front(), Endpoint(options.bindAddress, *options.httpPort),
          Sessions<WebSession>(repository, m_webLimiter, ServerMetrics::Service::kWeb),
          NextLoop());
    }
    if (options.metricsPort) {
      m_metricsListener = std::make_unique<Listener>(
          *m_loops.front(), Endpoint("127.0.0.1", *options.metricsPort),
          Sessions<MetricsSession>(m_metricsText, m_metricsLimiter, std::nullopt), NextLoop());
    }
    for (const auto& loop : m_loops) {
      m_threads.emplace_back([this, &loop] { Run(*loop); });
    }
  }

  ~Runtime() {
    for (const auto& loop : m_loops) loop->stop();
    for (std::thread& thread : m_threads) thread.join();
  }

  // Connections kept open for another request close; the busy ones once they have answered.
  void StopAccepting() {
    m_update.Close();
    if (m_game) m_game->Close();
    if (m_web) m_web->Close();
    m_webLimiter.StopKeepingOpen();
  }

  int OpenConnections() const {
    return m_updateLimiter.Count() + m_gameLimiter.Count() + m_webLimiter.Count();
  }

  uint16_t UpdatePort() const { return m_update.Port(); }
  uint16_t GamePort() const { return m_game ? m_game->Port() : 0; }
  uint16_t HttpPort() const { return m_web ? m_web->Port() : 0; }
  uint16_t MetricsPort() const { return m_metricsListener ? m_metricsListener->Port() : 0; }

 private:
  // Starts a Session for each accepted socket, under the service's own caps.
  // A service counted in the metrics under counted; the metrics port's own are not.
  template <typename Session, typename Source>
  Listener::Serve Sessions(const Source& source, ConnectionLimiter& limiter,
                           std::optional<ServerMetrics::Service> counted,
                           const std::set<std::string>& balancers = NoBalancers()) {
    return [this, &source, &limiter, counted, &balancers](asio::ip::tcp::socket socket) {
      const Connection::Counting counting =
          counted ? Connection::Counting{&m_metrics, *counted} : Connection::Counting{};
      std::make_shared<Session>(std::move(socket), source, m_limits, m_log)
          ->Start(limiter, counting, balancers);
    };
  }

  std::string MetricsText() const {
    return m_metrics.Text({m_updateLimiter.Count(), m_gameLimiter.Count(), m_webLimiter.Count()});
  }

  // One loop for each thread, each kept running while it has no connection.
  using Loop = std::unique_ptr<asio::io_context>;
  static std::vector<Loop> Loops(int threads) {
    std::vector<Loop> loops;
    for (int i = 0; i < std::max(1, threads); ++i) {
      loops.push_back(std::make_unique<asio::io_context>(1));
    }
    return loops;
  }

  // The loops in turn.
  Listener::Place NextLoop() {
    return [this]() -> asio::io_context& {
      return *m_loops[m_nextLoop.fetch_add(1, std::memory_order_relaxed) % m_loops.size()];
    };
  }

  // Runs the loop until it stops; whatever escapes a handler is logged, and the loop goes on.
  void Run(asio::io_context& loop) {
    BlockBrokenPipeSignal();
    const auto keepRunning = asio::make_work_guard(loop);
    for (;;) {
      try {
        loop.run();
        return;
      } catch (const std::exception& error) {
        m_log.Write(std::string("server: ") + error.what());
      }
    }
  }

  const ServerLimits m_limits;
  ConnectionLimiter m_updateLimiter;
  ConnectionLimiter m_gameLimiter;
  ConnectionLimiter m_webLimiter;
  ConnectionLimiter m_metricsLimiter{16, 16};
  ServerMetrics m_metrics;
  const MetricsSession::Source m_metricsText = [this] { return MetricsText(); };
  RequestLog& m_log;
  const std::set<std::string> m_balancers;
  std::vector<Loop> m_loops;
  std::atomic<size_t> m_nextLoop{0};
  Listener m_update;
  std::unique_ptr<Listener> m_game;
  std::unique_ptr<Listener> m_web;
  std::unique_ptr<Listener> m_metricsListener;
  std::vector<std::thread> m_threads;
};

ReferenceServer::ReferenceServer(ServerOptions options)
    : m_options(std::move(options)), m_log(m_options.log), m_repository(m_options.repoDir) {}

ReferenceServer::~ReferenceServer() {
  Stop();
}

void ReferenceServer::Start() {
  if (m_runtime) throw std::runtime_error("the server is already running");
  m_runtime = std::make_unique<Runtime>(m_options, m_repository, m_log);
}

void ReferenceServer::Stop() {
  m_runtime.reset();
}

void ReferenceServer::StopAccepting() {
  if (m_runtime) m_runtime->StopAccepting();
}

int ReferenceServer::OpenConnections() const {
  return m_runtime ? m_runtime->OpenConnections() : 0;
}

uint16_t ReferenceServer::UpdatePort() const {
  return m_runtime ? m_runtime->UpdatePort() : 0;
}

uint16_t ReferenceServer::GamePort() const {
  return m_runtime ? m_runtime->GamePort() : 0;
}

uint16_t ReferenceServer::MetricsPort() const {
  return m_runtime ? m_runtime->MetricsPort() : 0;
}

uint16_t ReferenceServer::HttpPort() const {
  return m_runtime ? m_runtime->HttpPort() : 0;
}

}  // namespace vrh::server
