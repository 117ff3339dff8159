/*
 * Runs the reference server for the serve subcommand until SIGINT or SIGTERM. AddServeCommand
 * binds every option into one shared ServeArguments. Serve converts the pieces that need it into
 * ServerOptions, and blocks the stop signals before the server exists so that its threads inherit
 * the mask. It then starts the server, prints the ports and waits in sigwait. The first signal
 * stops new connections and drains the open ones; a second signal during the drain cuts it short,
 * then the server is stopped.
 */
#include "tools/ServeCommand.h"

#include <pthread.h>
#include <signal.h>
#include <CLI/CLI.hpp>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "core/FileHandle.h"
#include "server/ReferenceServer.h"

namespace vrh::tools {
namespace {

// Holds the options that need converting before they fit ServerOptions. An HTTP port of 0 means no
// web folder, the game port is text that may be "off", the news is a file name, and the time-out
// becomes a chrono duration.
struct ServeArguments {
  server::ServerOptions options;
  uint16_t httpPort = 8080;
  std::string newsHtmlFile;
  int64_t timeoutMs = protocol::kTimeoutMs;
  int64_t drainSeconds = 60;
  // Kept as text so that "off" can be given; ParseGamePort turns it into an optional port.
  std::string gamePort = std::to_string(protocol::kDefaultGamePort);
};

// "off", or a port number (0 for any free port).
std::optional<uint16_t> ParseGamePort(const std::string& text) {
  // "off" gives no game port. "7068" gives 7068. "70000" overflows uint16_t, so from_chars reports
  // an error. "70ab" stops early, so end falls short of the text's end. Both of those, like an
  // empty string, throw ValidationError.
  if (text == "off") return std::nullopt;
  uint16_t port = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
    throw CLI::ValidationError("--game-port", "'" + text + "' is neither a port nor off");
  }
  return port;
}

// SIGINT and SIGTERM, blocked in every thread (the server's threads inherit the mask) so that
// sigwait receives them.
sigset_t BlockStopSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  // Applies to the calling thread, and threads created afterwards inherit it. It must therefore
  // run before the server starts its threads, or a signal could land in one of them instead of
  // reaching sigwait.
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  return signals;
}

// After the first stop signal: no new connections, and those open go on until they end, the
// drain time passes or a second signal comes.
void Drain(server::ReferenceServer& server, const sigset_t& signals,
           std::chrono::seconds drainTime) {
  // Refusing new connections first means the open count can only fall while the loop below watches
  // it.
  server.StopAccepting();
  std::cout << "draining: accepting no more connections; " << server.OpenConnections()
            << " open, given up to " << drainTime.count() << " s to end (stop again to end now)"
            << std::endl;
  const auto deadline = std::chrono::steady_clock::now() + drainTime;
  constexpr auto kPoll = std::chrono::milliseconds(100);
  while (server.OpenConnections() > 0 && std::chrono::steady_clock::now() < deadline) {
    // Each wait is at most 100 ms, or less when the deadline is nearer. If the deadline passed
    // between the checks, the difference is negative, and the next line clamps it to 0.
    const auto wait =
        std::min<std::chrono::nanoseconds>(kPoll, deadline - std::chrono::steady_clock::now());
    // tv_sec stays 0 because the wait never exceeds 100 ms.
    const timespec timeout{0, static_cast<long>(std::max<int64_t>(wait.count(), 0))};
    // sigtimedwait returns the signal number when a second stop signal arrives, which ends the
    // drain early. It returns -1 on time-out, which loops back to recount the connections. With
    // --drain-seconds 0 the deadline is already reached, and the loop never runs.
    if (sigtimedwait(&signals, nullptr, &timeout) >= 0) break;
  }
  // Connections still open here are left for server.Stop() to close.
  const int cut = server.OpenConnections();
  if (cut > 0) std::cout << "closing the connections still open: " << cut << std::endl;
}

void Serve(ServeArguments arguments) {
  server::ServerOptions& options = arguments.options;
  // An HTTP port of 0 leaves options.httpPort empty, as AddServeCommand reset it, so no web folder
  // is served. Any other value sets it.
  if (arguments.httpPort != 0) options.httpPort = arguments.httpPort;
  options.gamePort = ParseGamePort(arguments.gamePort);
  if (!arguments.newsHtmlFile.empty()) {
    const auto html = ReadWholeFile(arguments.newsHtmlFile);
    options.game.newsHtml.assign(html.begin(), html.end());
  }
  options.limits.timeout = std::chrono::milliseconds(arguments.timeoutMs);

  // Must come before the server is constructed and started; see BlockStopSignals.
  const sigset_t signals = BlockStopSignals();
  server::ReferenceServer server(options);
  server.Start();
  const std::string host = options.bindAddress;
  std::cout << "update server on " << host << ":" << server.UpdatePort() << "\n";
  // The game and web lines are printed only when the server reports a nonzero port for that
  // service.
  if (server.GamePort() != 0) {
    std::cout << "game server on " << host << ":" << server.GamePort() << "\n";
  }
  if (server.HttpPort() != 0) {
    std::cout << "web folder on http://" << host << ":" << server.HttpPort() << "/updates/\n";
  }
  if (server.MetricsPort() != 0) {
    std::cout << "metrics on http://127.0.0.1:" << server.MetricsPort() << "/metrics\n";
  }
  std::cout << "serving " << options.repoDir.string() << "; stop with Ctrl-C" << std::endl;

  int received = 0;
  // Waits for the first SIGINT or SIGTERM; which of the two arrived does not matter.
  sigwait(&signals, &received);
  Drain(server, signals, std::chrono::seconds(arguments.drainSeconds));
  server.Stop();
  std::cout << "stopped" << std::endl;
}

}  // namespace

void AddServeCommand(CLI::App& app) {
  // The options live as long as the App that parses them.
  auto arguments = std::make_shared<ServeArguments>();
  // Bound by reference into the shared arguments, so parsing writes straight into the
  // ServerOptions that Serve later copies.
  server::ServerOptions& options = arguments->options;
  // Starts empty, so the web folder is on only when Serve sets a nonzero --http-port.
  options.httpPort.reset();
  CLI::App* serve = app.add_subcommand(
      "serve",
      "Serve a repository folder as the update server, the game server's status and the web "
      "folder /updates/, until interrupted.");
  serve
      ->add_option("REPO_DIR", options.repoDir,
                   "Folder with the packages (vrhN.ecd, vrhcN.ecd) and the launcher VRH.exe")
      ->required()
      ->check(CLI::ExistingDirectory);
  // capture_default_str shows the current value in the help as the default.
  serve->add_option("--bind", options.bindAddress, "IP address to listen on")
      ->capture_default_str();
  serve->add_option("--update-port", options.updatePort, "Update server port (0: any free)")
      ->capture_default_str();
  serve
      ->add_option("--game-port", arguments->gamePort,
                   "Game server status port (0: any free; off: no status peer)")
      ->capture_default_str();
  serve->add_option("--http-port", arguments->httpPort, "Web folder port (0: no web folder)")
      ->capture_default_str();
  serve->add_option("--players", options.game.playersOnline, "Players online to report")
      ->capture_default_str();
  serve->add_option("--news-mode", options.game.newsMode, "News mode to report")
      ->capture_default_str();
  serve->add_option("--news-caption", options.game.newsCaption, "News caption to report");
  serve->add_option("--news-html", arguments->newsHtmlFile, "File whose text is the news HTML")
      ->check(CLI::ExistingFile);
  serve
      ->add_option("--timeout-ms", arguments->timeoutMs,
                   "How long a client may take to send its request, and each wait for it to take "
                   "the answer")
      ->capture_default_str()
      ->check(CLI::PositiveNumber);
  // Accepts both a comma-separated list and repeated options; every value is added to
  // options.proxyProtocolFrom.
  serve
      ->add_option("--proxy-protocol-from", options.proxyProtocolFrom,
                   "Address of a balancer in front of the update server that sends a PROXY "
                   "protocol header (version 1 or 2; nginx: proxy_protocol on) on each connection "
                   "it passes on: connections from it must start with one and are served as the "
                   "player's it names; may be given more than once")
      ->delimiter(',');
  serve->add_option("--metrics-port", options.metricsPort,
                    "Answer the counters of requests, bytes sent, refusals by cause and open "
                    "connections in the Prometheus text format on this port of 127.0.0.1 (0: any "
                    "free; not given: nowhere)");
  // NonNegativeNumber lets 0 through, which gives a drain that closes the open connections at
  // once.
  serve
      ->add_option("--drain-seconds", arguments->drainSeconds,
                   "On SIGTERM or Ctrl-C, accept no more connections and give those open this "
                   "long to end before closing them (0: close at once; a second signal ends the "
                   "wait)")
      ->capture_default_str()
      ->check(CLI::NonNegativeNumber);
  // Both connection caps must be positive; each cap applies to each service separately.
  serve
      ->add_option("--max-connections", options.limits.maxConnections,
                   "Connections served at once by each service; at the cap the oldest idle one "
                   "(no whole request yet) makes room, and a newcomer is refused only when all "
                   "are busy")
      ->capture_default_str()
      ->check(CLI::PositiveNumber);
  serve
      ->add_option("--max-connections-per-address", options.limits.maxConnectionsPerAddress,
                   "Connections served at once by each service from one client address; at the "
                   "cap the address's oldest idle one makes room")
      ->capture_default_str()
      ->check(CLI::PositiveNumber);
  // Serve takes its arguments by value, so the conversions it makes never alter the parsed
  // ServeArguments.
  serve->callback([arguments] { Serve(*arguments); });
}

}  // namespace vrh::tools
