#include "tools/PingCommand.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>

#include "core/LauncherState.h"
#include "net/CPingGameServerThread.h"

namespace vrh::tools {
namespace {

struct Endpoint {
  std::string host;
  int port = 0;
};

// "host" or "host:port"; the port defaults to the game server's.
Endpoint ParseEndpoint(const std::string& text, int defaultPort) {
  const size_t colon = text.rfind(':');
  if (colon == std::string::npos) return {text, defaultPort};
  Endpoint endpoint{text.substr(0, colon), 0};
  const char* begin = text.data() + colon + 1;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(begin, end, endpoint.port);
  if (error != std::errc() || stop != end || endpoint.port < 1 || endpoint.port > 65535 ||
      endpoint.host.empty()) {
    throw std::runtime_error("'" + text + "' is not HOST or HOST:PORT");
  }
  return endpoint;
}

void Ping(const std::string& target, int timeoutMs) {
  LauncherState state;
  const Endpoint endpoint = ParseEndpoint(target, state.deployment.gamePort);
  CPingGameServerThread ping(state, endpoint.host, endpoint.port);
  ping.timeouts.readMs = timeoutMs;
  ping.timeouts.connectMs = timeoutMs;
  ping.start();
  ping.waitUntilDone();
  if (state.UpdateFailed) {
    throw std::runtime_error("no status from " + endpoint.host + ":" +
                             std::to_string(endpoint.port) + ": " + ping.failureText());
  }
  std::cout << "players online: " << state.PlayersOnline << "\n"
            << "news mode: " << state.NewsMode << "\n"
            << "news caption: " << state.NewsCaption << "\n";
}

}  // namespace

void AddPingCommand(CLI::App& app) {
  auto target = std::make_shared<std::string>();
  auto timeoutMs = std::make_shared<int>(10000);
  CLI::App* ping = app.add_subcommand(
      "ping", "Ask a game server for its players online and news, as the launcher does.");
  ping->add_option("HOST[:PORT]", *target, "Game server (port 7068 when not given)")->required();
  ping->add_option("--timeout-ms", *timeoutMs, "Give up after this long without an answer")
      ->check(CLI::Range(1, 600000));
  ping->callback([=] { Ping(*target, *timeoutMs); });
}

}  // namespace vrh::tools
