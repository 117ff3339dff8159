#pragma once

#include <filesystem>
#include <string_view>

#include "server/ServerOptions.h"

namespace vrh::test {

// The reference server on free ports for the repository in repoDir, its log kept out of the
// test's output.
inline server::ServerOptions QuietServerOptions(const std::filesystem::path& repoDir) {
  server::ServerOptions options;
  options.repoDir = repoDir;
  options.updatePort = 0;
  options.gamePort = 0;
  options.httpPort = 0;
  options.log = [](std::string_view) {};
  return options;
}

}  // namespace vrh::test
