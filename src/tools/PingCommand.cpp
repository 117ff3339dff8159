/*
 * Implements ping and announced. Each reads HOST[:PORT] and takes the missing port from a
 * default-constructed LauncherState's deployment. It then runs one or more launcher query workers
 * to their end, using --timeout-ms as both the connect and the read time-out, and prints what they
 * fetched. A worker's failure, or unparsable endpoint text, leaves the callback as
 * std::runtime_error and fails the command.
 */
#include "tools/PingCommand.h"

#include <CLI/CLI.hpp>

#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>

#include "core/FileNames.h"
#include "core/HostPort.h"
#include "core/LauncherState.h"
#include "net/CGetCurrentFileVersion.h"
#include "net/CGetLatestClassVersionThread.h"
#include "net/CGetLatestVersionThread.h"
#include "net/CPingGameServerThread.h"
#include "net/WorkerThread.h"

namespace vrh::tools {
namespace {

// "host", "host:port", "[v6]" or "[v6]:port"; the port defaults to the game server's.
HostPort ParseEndpoint(const std::string& text, int defaultPort) {
  // HostPort::Parse reports bad text as std::invalid_argument. It is rethrown here as
  // std::runtime_error carrying the same message, the type RunQuery's failures use too.
  try {
    HostPort endpoint = HostPort::Parse(text);
    // Only an absent port takes the default: "gamehost" becomes gamehost with defaultPort, while
    // "[::1]:9000" keeps 9000. From here on, endpoint.port always holds a value.
    if (!endpoint.port) endpoint.port = defaultPort;
    return endpoint;
  } catch (const std::invalid_argument& error) {
    throw std::runtime_error(error.what());
  }
}

// Runs the worker with this time-out for connecting and for each wait; std::runtime_error
// saying what got no answer (failure + the server) and the worker's failure when it fails.
void RunQuery(Worker& worker, const std::string& failure, const HostPort& endpoint, int timeoutMs) {
  // Both time-outs take one value, so the default of 10000 gives 10 s to connect and 10 s for each
  // wait, not 10 s for the whole query.
  worker.timeouts.readMs = timeoutMs;
  worker.timeouts.connectMs = timeoutMs;
  // Failure is read from the worker only after it has run to its end.
  RunWorkerToEnd(worker);
  if (worker.Failed()) {
    // The message reads like "no status from gamehost:7068: " followed by the worker's own failure
    // text.
    throw std::runtime_error(failure + " " + endpoint.host + ":" + std::to_string(*endpoint.port) +
                             ": " + worker.FailureText());
  }
}

void Ping(const std::string& target, int timeoutMs) {
  // Used only for its deployment ports and as the context handed to the query worker.
  const LauncherState state;
  const HostPort endpoint = ParseEndpoint(target, state.deployment.gamePort);
  CPingGameServerThread ping(state, endpoint.host, *endpoint.port);
  RunQuery(ping, "no status from", endpoint, timeoutMs);
  const GameStatus& status = ping.Status();
  std::cout << "players online: " << status.playersOnline << "\n"
            << "news mode: " << status.newsMode << "\n"
            << "news caption: " << EscapeControls(status.newsCaption) << "\n";
}

// Shared by all three queries of Announced, so an error names the server but not which of the
// three questions went unanswered.
constexpr const char* kNoAnswer = "no answer from the update server";

// The three queries run one after another against the same endpoint. The first that fails throws,
// so the later ones never run and nothing is printed; output appears only when all three answered.
void Announced(const std::string& target, int timeoutMs) {
  const LauncherState state;
  const HostPort endpoint = ParseEndpoint(target, state.deployment.updatePort);
  CGetCurrentFileVersion launcher(state, endpoint.host, *endpoint.port);
  RunQuery(launcher, kNoAnswer, endpoint, timeoutMs);
  CGetLatestVersionThread data(state, endpoint.host, *endpoint.port);
  RunQuery(data, kNoAnswer, endpoint, timeoutMs);
  CGetLatestClassVersionThread code(state, endpoint.host, *endpoint.port);
  RunQuery(code, kNoAnswer, endpoint, timeoutMs);
  std::cout << "launcher: " << launcher.LatestLauncherVersion().ToString() << "\n"
            << "data patch: " << data.LatestVersion() << "\n"
            << "client code: " << code.LatestVersion() << "\n";
}

}  // namespace

// The shared_ptr options are captured by value in the callback, so they outlive this function. The
// time-out default is 10000 ms, and the allowed range is 1 to 600000 ms.
void AddAnnouncedCommand(CLI::App& app) {
  auto target = std::make_shared<std::string>();
  auto timeoutMs = std::make_shared<int>(10000);
  CLI::App* announced = app.add_subcommand(
      "announced",
      "Ask an update server which launcher, data-patch and client-code versions it announces, "
      "as the launcher does; fails when it does not answer (a health check).");
  announced
      ->add_option("HOST[:PORT]", *target,
                   "Update server (port 7070 when not given; an IPv6 address in brackets)")
      ->required();
  announced->add_option("--timeout-ms", *timeoutMs, "Give up after this long without an answer")
      ->check(CLI::Range(1, 600000));
  announced->callback([=] { Announced(*target, *timeoutMs); });
}

void AddPingCommand(CLI::App& app) {
  auto target = std::make_shared<std::string>();
  auto timeoutMs = std::make_shared<int>(10000);
  CLI::App* ping = app.add_subcommand(
      "ping", "Ask a game server for its players online and news, as the launcher does.");
  ping->add_option("HOST[:PORT]", *target,
                   "Game server (port 7068 when not given; an IPv6 address in brackets)")
      ->required();
  ping->add_option("--timeout-ms", *timeoutMs, "Give up after this long without an answer")
      ->check(CLI::Range(1, 600000));
  ping->callback([=] { Ping(*target, *timeoutMs); });
}

}  // namespace vrh::tools
