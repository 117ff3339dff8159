#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "server/ReferenceServer.h"
#include "server/ServerOptions.h"
#include "support/TempDir.h"

namespace vrh::ui::test {

// The reference server on free ports of 127.0.0.1, without a web folder, serving repo and
// reporting players online; each request's log line goes to log.
inline server::ServerOptions LocalServerOptions(
    const std::filesystem::path& repo, int32_t players,
    server::LogSink log = [](std::string_view) {}) {
  server::ServerOptions options;
  options.repoDir = repo;
  options.updatePort = 0;
  options.gamePort = 0;
  options.httpPort = std::nullopt;
  options.game.playersOnline = players;
  options.log = std::move(log);
  return options;
}

// A local reference server with an empty repository, started, that counts the game-status pings
// it answers: a launcher pings once it is up.
class PingedServer {
 public:
  PingedServer()
      : m_server(LocalServerOptions(m_repo.path(), 12, [this](std::string_view line) {
          if (line.starts_with("game ")) ++m_gamePings;
        })) {
    m_server.Start();
  }

  int GamePings() const { return m_gamePings; }
  // The deployment-file lines that point a launcher at this server.
  std::string DeploymentLines() const {
    return "UPDATE_HOST=127.0.0.1\r\nUPDATE_PORT=" + std::to_string(m_server.UpdatePort()) +
           "\r\nGAME_PORT=" + std::to_string(m_server.GamePort()) + "\r\n";
  }

 private:
  vrh::test::TempDir m_repo;
  std::atomic<int> m_gamePings{0};
  server::ReferenceServer m_server;
};

}  // namespace vrh::ui::test
