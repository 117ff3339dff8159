#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/GameStatus.h"
#include "core/UpdateProtocol.h"

namespace vrh::server {

// The limits every connection is held to.
struct ServerLimits {
  // A client must send its whole request within this time, and each wait for room to send the
  // next part of the answer ends the connection when it lasts longer.
  std::chrono::milliseconds timeout{protocol::kTimeoutMs};
  // The longest request: the update server's payload, the game server's message, the web
  // folder's request head. The launcher's requests are a few dozen bytes.
  int64_t maxRequestBytes = int64_t{64} * 1024;
  // Connections served at once by each service (the update server, the game-server status,
  // the web folder), in all and from one client address. When a cap is reached the oldest
  // idle connection under it (no whole request yet) is closed to make room; a connection is
  // refused only when every one under the cap is busy. Each service's total is lowered to its
  // share of what the process's open-file limit allows.
  int maxConnections = 10000;
  int maxConnectionsPerAddress = 256;
};

// Receives the one line logged per request; called from several threads, one call at a time.
using LogSink = std::function<void(std::string_view line)>;

struct ServerOptions {
  std::filesystem::path repoDir;
  std::string bindAddress = "127.0.0.1";
  // Port 0 takes a free port; the server reports the one it got.
  uint16_t updatePort = protocol::kDefaultUpdatePort;
  // The game-server status peer's port; none serves no status peer.
  std::optional<uint16_t> gamePort = protocol::kDefaultGamePort;
  // The web folder's port; none serves no web folder.
  std::optional<uint16_t> httpPort = 8080;
  // The addresses of balancers in front of the update server that pass each connection on with
  // a PROXY protocol header (versions 1 and 2) naming the player: a connection from one of them
  // must start with it, and is then served as the player's. None: no header is read.
  std::vector<std::string> proxyProtocolFrom;
  // The port on 127.0.0.1 that answers the server's counters (ServerMetrics) to any HTTP
  // request; none serves them nowhere.
  std::optional<uint16_t> metricsPort;
  // What the game-server status peer answers to every ping.
  GameStatus game;
  ServerLimits limits;
  // Threads, each running an event loop with its share of the connections.
  int threads = 2;
  // Null writes each line to stderr.
  LogSink log;
};

}  // namespace vrh::server
