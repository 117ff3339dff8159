#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

#include "server/ServerOptions.h"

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

}  // namespace vrh::ui::test
