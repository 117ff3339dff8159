#pragma once

#include <cstdint>
#include <memory>

#include "server/Repository.h"
#include "server/RequestLog.h"
#include "server/ServerOptions.h"

namespace vrh::server {

// The peers the launcher talks to, in one object, for operators, the demo and the tests: the
// update server, the game-server status peer and the web server's updates folder, all serving
// one repository folder.
//
//   ReferenceServer server({.repoDir = dir, .updatePort = 0, .gamePort = 0, .httpPort = 0});
//   server.Start();
//   connect to 127.0.0.1:server.UpdatePort() ...
//
// Every connection is served by one of a few event loops, each run by a thread of its own; each
// connection waits at most the time-out for a client, and each service's connections at once
// are capped in all and per client address, idle ones making room for newcomers
// (ConnectionLimiter).
// Stop() (also run by the destructor) closes every listener and connection; to stop without
// cutting a transfer, StopAccepting() first and wait for OpenConnections() to reach 0.
class ReferenceServer {
 public:
  explicit ReferenceServer(ServerOptions options);
  ~ReferenceServer();
  ReferenceServer(const ReferenceServer&) = delete;
  ReferenceServer& operator=(const ReferenceServer&) = delete;

  // Binds every port and starts serving. std::runtime_error when an address or port cannot be
  // bound (nothing is left running then) or the server already runs.
  void Start();
  // Stops serving and closes every connection; returns once the server's threads have ended.
  void Stop();

  // While running: closes every listener (the ports are free from now on) and goes on serving
  // the connections accepted before; those kept open for another request close once answered,
  // and at once when waiting.
  void StopAccepting();
  // The connections being served now, over every service.
  int OpenConnections() const;

  // The bound ports while running (a port asked as 0 reads as the one taken); 0 otherwise,
  // and GamePort() and HttpPort() are 0 when no status peer or web folder is served.
  uint16_t UpdatePort() const;
  uint16_t GamePort() const;
  uint16_t HttpPort() const;
  uint16_t MetricsPort() const;

 private:
  class Runtime;

  ServerOptions m_options;
  RequestLog m_log;
  Repository m_repository;
  std::unique_ptr<Runtime> m_runtime;
};

}  // namespace vrh::server
