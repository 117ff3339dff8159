#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/Deployment.h"
#include "core/UpdateProtocol.h"

namespace vrh::server {

// What the game-server status peer answers to every ping.
struct GameStatus {
  int32_t playersOnline = 0;
  int32_t newsMode = 0;
  std::string newsCaption;
  std::string newsHtml;
};

// The limits every connection is held to.
struct ServerLimits {
  // Each wait for a client (the next bytes of its request, or room to send the next part of
  // the answer) ends the connection when it lasts longer than this.
  std::chrono::milliseconds timeout{protocol::kTimeoutMs};
  // The longest request payload (update server) or message (game server) a client may announce.
  int64_t maxBodyBytes = Deployment{}.maxBodyBytes;
};

// Receives the one line logged per request; called from several threads, one call at a time.
using LogSink = std::function<void(std::string_view line)>;

struct ServerOptions {
  std::filesystem::path repoDir;
  std::string bindAddress = "127.0.0.1";
  // Port 0 takes a free port; the server reports the one it got.
  uint16_t updatePort = protocol::kDefaultUpdatePort;
  uint16_t gamePort = protocol::kDefaultGamePort;
  // The web folder's port; none serves no web folder.
  std::optional<uint16_t> httpPort = 8080;
  GameStatus game;
  ServerLimits limits;
  // Threads that run the update and game-server connections.
  int threads = 2;
  // Null writes each line to stderr.
  LogSink log;
};

}  // namespace vrh::server
