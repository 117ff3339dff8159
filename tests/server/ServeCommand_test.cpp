// Runs the built `vrhtool serve` as an operator would.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdint>
#include <regex>
#include <span>
#include <string>
#include <vector>

#include "core/CStream.h"
#include "core/UpdateProtocol.h"
#include "support/ChildProcess.h"
#include "support/RunProcess.h"
#include "support/TempDir.h"
#include "support/TestClient.h"
#include "support/VersionNoteProgram.h"

namespace vrh {
namespace {

using test::ChildProcess;
using test::TempDir;
using test::WriteFile;

// The port of the printed line "<what> on 127.0.0.1:<port>...".
uint16_t PrintedPort(const std::string& line) {
  std::smatch match;
  if (!std::regex_search(line, match, std::regex(R"(on (?:http://)?127\.0\.0\.1:(\d+))"))) {
    return 0;
  }
  return static_cast<uint16_t>(std::stoi(match[1].str()));
}

// Starts `serve` with every port set to 0 so the system picks free ones, then talks to the printed
// ports. The update folder holds vrhc3.ecd, so the announced client code version is 3. The game
// status carries 17 players, news mode 1, the caption and the HTML file's text.
TEST(ServeCommandTest, ServesOnThePrintedPortsUntilSigterm) {
  TempDir work;
  WriteFile(work / "updates/vrhc3.ecd", "code");
  WriteFile(work / "news.html", "<p>new map</p>");
  ChildProcess serve({VRHTOOL_EXE, "serve", (work / "updates").string(), "--update-port", "0",
                      "--game-port", "0", "--http-port", "0", "--players", "17", "--news-mode", "1",
                      "--news-caption", "Patch 3", "--news-html", (work / "news.html").string(),
                      "--timeout-ms", "5000"});
  std::vector<std::string> lines;
  std::string line;
  while (serve.readLine(line) && !line.starts_with("serving")) lines.push_back(line);
  ASSERT_EQ(lines.size(), 2u) << "no web folder with --http-port 0";
  ASSERT_TRUE(lines[0].starts_with("update server on")) << lines[0];
  ASSERT_TRUE(lines[1].starts_with("game server on")) << lines[1];

  // Expected reply: after the leading 1, the 9 counts the bytes that follow it, which are 5 for
  // "vrhc" with its terminator and 4 for the version 3 taken from vrhc3.ecd.
  CStream latest = protocol::BeginFrame(protocol::kLatestVersion);
  latest.WriteString("vrhc");
  protocol::FinishFrame(latest);
  const auto reply = test::Exchange(PrintedPort(lines[0]), latest.Bytes());
  EXPECT_EQ(reply.bytes,
            (std::vector<uint8_t>{1, 0, 0, 0, 9, 0, 0, 0, 'v', 'r', 'h', 'c', 0, 3, 0, 0, 0}));

  // The status request is a scrambled payload (request code plus tag byte) sent behind a plain
  // four-byte length; the reply is read the same way, so its first four bytes are skipped before
  // unscrambling.
  CStream status;
  status.WriteInt(protocol::kGameStatusRequest);
  status.WriteByte(protocol::kGameTag);
  status.Scramble();
  CStream request;
  request.WriteInt(static_cast<int32_t>(status.Size()));
  request.Write(status.Bytes().data(), status.Size());
  const auto game = test::Exchange(PrintedPort(lines[1]), request.Bytes());
  ASSERT_GT(game.bytes.size(), 4u);
  CStream message(std::span(game.bytes).subspan(4));
  message.Unscramble();
  const std::string plain(message.Bytes().begin(), message.Bytes().end());
  // 17 players is 0x11 as a little-endian int, then mode 1, then both strings with their
  // terminators: 1+4+4+8+15 = 32 bytes. The explicit length is needed because the literal holds
  // NUL bytes, which would otherwise end the string at the first one.
  EXPECT_EQ(plain, std::string("t\x11\0\0\0\x01\0\0\0Patch 3\0<p>new map</p>\0", 32));

  // With no connection open, the first SIGTERM drains at once: one "draining" line reporting 0
  // open, then "stopped" and exit status 0.
  serve.signal(SIGTERM);
  EXPECT_TRUE(serve.readLine(line));
  EXPECT_EQ(line,
            "draining: accepting no more connections; 0 open, given up to 60 s to end (stop again "
            "to end now)");
  EXPECT_TRUE(serve.readLine(line));
  EXPECT_EQ(line, "stopped");
  EXPECT_EQ(serve.wait(), 0);
}

// A client that takes nothing of its answer holds the drain up only as long as allowed: the
// drain time, or until a second stop signal.
TEST(ServeCommandTest, AStalledTransferEndsTheDrainAtItsTimeOrASecondSignal) {
  TempDir work;
  // 32 << 20 is 33554432 bytes, so the answer cannot fit in socket buffers while the client reads
  // nothing, and the connection stays open through the drain.
  WriteFile(work / "updates/vrh1.ecd", std::string(size_t{32} << 20, 'p'));
  CStream fetch = protocol::BeginFrame(protocol::kFetchPackage);
  fetch.WriteString("vrh");
  fetch.WriteInt(1);
  protocol::FinishFrame(fetch);
  // Each drain time takes a different path to the same end. With 0 the drain time is already over
  // after one signal; with 600 only a second SIGTERM can end it within the test.
  for (const char* drain : {"0", "600"}) {
    SCOPED_TRACE(drain);
    ChildProcess serve({VRHTOOL_EXE, "serve", (work / "updates").string(), "--update-port", "0",
                        "--game-port", "0", "--http-port", "0", "--drain-seconds", drain});
    std::string line;
    ASSERT_TRUE(serve.readLine(line));
    // The first line printed is the update server's, so its port is the one that serves packages.
    test::TestClient stalled(PrintedPort(line));
    ASSERT_TRUE(stalled.send(fetch.Bytes()));
    ASSERT_TRUE(stalled.waitForServer());
    // The remaining startup lines are read off so that the next line read after the signal is the
    // "draining" one.
    while (serve.readLine(line) && !line.starts_with("serving")) {
    }
    serve.signal(SIGTERM);
    ASSERT_TRUE(serve.readLine(line));
    EXPECT_TRUE(line.starts_with("draining: accepting no more connections; 1 open")) << line;
    // With 600 seconds the drain would outlast the test, so a second signal forces the close; with
    // 0 none is sent.
    if (std::string(drain) != "0") serve.signal(SIGTERM);
    ASSERT_TRUE(serve.readLine(line));
    EXPECT_EQ(line, "closing the connections still open: 1");
    EXPECT_EQ(serve.wait(), 0);
  }
}

// Outside the journal each log line starts with its time; a connection cap lowered for a low
// open-file limit is said, with what to do.
TEST(ServeCommandTest, LogLinesCarryTheirTimeOutsideTheJournal) {
  TempDir work;
  for (const bool journal : {false, true}) {
    SCOPED_TRACE(journal);
    const std::string log = (work / "serve.log").string();
    // The shell sets or clears JOURNAL_STREAM, lowers the open-file limit to 200 and sends stderr
    // to the log file; exec keeps the signalled pid the server's own.
    ChildProcess serve(
        {"/bin/sh", "-c",
         std::string(journal ? "export JOURNAL_STREAM=8:1; " : "unset JOURNAL_STREAM; ") +
             "ulimit -n 200 && exec " + test::ShellQuote(VRHTOOL_EXE) + " serve " +
             test::ShellQuote(work.path().string()) +
             " --update-port 0 --game-port 0 --http-port 0 2>" + test::ShellQuote(log)});
    std::string line;
    while (serve.readLine(line) && !line.starts_with("serving")) {
    }
    serve.signal(SIGTERM);
    ASSERT_EQ(serve.wait(), 0);
    const std::string lowered =
        "server: the open-file limit of 200 allows each service 34 connections at once, not the "
        "10000 asked for (--max-connections); raise the limit (ulimit -n, LimitNOFILE) to serve "
        "more\n";
    // A UTC timestamp with milliseconds, for example 2000-01-01T00:00:00.000Z followed by a space.
    const std::string stamp = R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z )";
    // regex_match must cover the whole log, so the warning has to be the only line on stderr.
    // Parentheses and dots are escaped first so they match literally; the stamp is required only
    // outside the journal.
    EXPECT_TRUE(
        std::regex_match(test::ReadFile(log),
                         std::regex((journal ? "" : stamp) +
                                    std::regex_replace(lowered, std::regex(R"([().])"), R"(\$&)"))))
        << test::ReadFile(log);
  }
}

// --game-port 0 takes any free port; off serves no status peer.
TEST(ServeCommandTest, TheStatusPeerCanBeTurnedOff) {
  // With the game port off, only the update server is announced. A misspelled value such as "of"
  // must fail with a message naming it.
  TempDir work;
  ChildProcess serve({VRHTOOL_EXE, "serve", work.path().string(), "--update-port", "0",
                      "--game-port", "off", "--http-port", "0"});
  std::vector<std::string> lines;
  std::string line;
  while (serve.readLine(line) && !line.starts_with("serving")) lines.push_back(line);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_TRUE(lines[0].starts_with("update server on")) << lines[0];
  serve.signal(SIGTERM);
  EXPECT_EQ(serve.wait(), 0);
  const auto wrong = test::RunShell(test::ShellQuote(VRHTOOL_EXE) + " serve " +
                                    test::ShellQuote(work.path().string()) + " --game-port of");
  EXPECT_NE(wrong.status, 0);
  EXPECT_NE(wrong.output.find("'of' is neither a port nor off"), std::string::npos) << wrong.output;
}

// The counters on the metrics port: what was answered and sent, and what was refused, by cause.
TEST(ServeCommandTest, TheMetricsPortCountsRequestsBytesAndRefusals) {
  TempDir work;
  ChildProcess serve({VRHTOOL_EXE, "serve", work.path().string(), "--update-port", "0",
                      "--game-port", "off", "--http-port", "0", "--metrics-port", "0",
                      "--proxy-protocol-from", "127.0.0.1"});
  std::vector<std::string> lines;
  std::string line;
  while (serve.readLine(line) && !line.starts_with("serving")) lines.push_back(line);
  ASSERT_EQ(lines.size(), 2u);
  const uint16_t update = PrintedPort(lines[0]);
  ASSERT_TRUE(lines[1].starts_with("metrics on http://127.0.0.1:")) << lines[1];
  test::TestClient player(update, "127.0.0.2");
  player.send(std::vector<uint8_t>(8, 0));
  EXPECT_EQ(player.readToEnd().bytes.size(), 18u);  // the ping's answer: "127.0.0.2"
  // The same eight bytes sent without a client address get no answer; the metrics below count this
  // as one refusal with cause proxy_protocol.
  EXPECT_TRUE(test::Exchange(update, std::vector<uint8_t>(8, 0)).bytes.empty());

  const std::string request = "GET /metrics HTTP/1.1\r\nHost: localhost\r\n\r\n";
  const auto reply =
      test::Exchange(PrintedPort(lines[1]),
                     std::span(reinterpret_cast<const uint8_t*>(request.data()), request.size()));
  const std::string text(reply.bytes.begin(), reply.bytes.end());
  EXPECT_TRUE(text.starts_with("HTTP/1.1 200 OK\r\n")) << text;
  // Only one request was answered, so the request and byte totals are 1 and 18. Both connections
  // have ended, so the open-connection gauge reads 0.
  for (const char* sample :
       {"\nvrh_requests_total{service=\"update\"} 1\n",
        "\nvrh_sent_bytes_total{service=\"update\"} 18\n",
        "\nvrh_refused_total{service=\"update\",cause=\"proxy_protocol\"} 1\n",
        "\nvrh_refused_total{service=\"update\",cause=\"cap_per_address\"} 0\n",
        "\nvrh_open_connections{service=\"update\"} 0\n",
        "\n# TYPE vrh_open_connections gauge\n"}) {
    EXPECT_NE(text.find(sample), std::string::npos) << sample << text;
  }
  serve.signal(SIGTERM);
  EXPECT_EQ(serve.wait(), 0);
}

TEST(ServeCommandTest, APortInUseFailsWithAMessage) {
  TempDir work;
  ChildProcess first({VRHTOOL_EXE, "serve", work.path().string(), "--update-port", "0",
                      "--game-port", "0", "--http-port", "0"});
  std::string line;
  ASSERT_TRUE(first.readLine(line));
  // The first line is the update server's; its port is handed to a second `serve` so that binding
  // it fails.
  const std::string port = std::to_string(PrintedPort(line));

  const auto second = test::RunShell(test::ShellQuote(VRHTOOL_EXE) + " serve " +
                                     test::ShellQuote(work.path().string()) +
                                     " --game-port 0 --http-port 0 --update-port " + port);
  // The second run must exit with exactly status 1 and name the address it could not listen on.
  EXPECT_EQ(second.status, 1);
  EXPECT_NE(second.output.find("cannot listen on 127.0.0.1:" + port), std::string::npos)
      << second.output;
}

}  // namespace
}  // namespace vrh

namespace vrh {
namespace {

TEST(AnnouncedCommandTest, PrintsTheVersionsAnUpdateServerAnnounces) {
  TempDir work;
  // The announced versions come from the folder: vrh12.ecd gives data patch 12, vrhc3.ecd gives
  // client code 3, and VRH.exe's version note gives the launcher version 1.4.0.7.
  WriteFile(work / "vrh12.ecd", "data");
  WriteFile(work / "vrhc3.ecd", "code");
  WriteFile(work / "VRH.exe", test::VersionNoteProgram("1.4.0.7"));
  test::ChildProcess serve({VRHTOOL_EXE, "serve", work.path().string(), "--update-port", "0",
                            "--game-port", "0", "--http-port", "0"});
  std::string line;
  ASSERT_TRUE(serve.readLine(line));
  const std::string address = "127.0.0.1:" + std::to_string(PrintedPort(line));
  const auto announced = test::RunShell(std::string(VRHTOOL_EXE) + " announced " + address);
  EXPECT_EQ(announced.status, 0) << announced.output;
  EXPECT_EQ(announced.output, "launcher: 1.4.0.7\ndata patch: 12\nclient code: 3\n");

  serve.signal(SIGTERM);
  ASSERT_EQ(serve.wait(), 0);
  // Once the server has exited nothing listens on the address, so `announced` must fail with
  // status 1.
  const auto refused = test::RunShell(std::string(VRHTOOL_EXE) + " announced " + address);
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.output.find("no answer from the update server " + address), std::string::npos)
      << refused.output;
}

TEST(PingCommandTest, PrintsTheStatusAGameServerAnswers) {
  TempDir work;
  test::ChildProcess serve({VRHTOOL_EXE, "serve", work.path().string(), "--update-port", "0",
                            "--game-port", "0", "--http-port", "0", "--players", "42",
                            "--news-mode", "2", "--news-caption", "Siege weekend"});
  std::string line;
  uint16_t gamePort = 0;
  // The game server is not the first line printed, so its line is searched for; a port of 0
  // afterwards means it never appeared.
  while (serve.readLine(line) && !line.starts_with("serving")) {
    if (line.starts_with("game server on")) gamePort = PrintedPort(line);
  }
  ASSERT_NE(gamePort, 0);

  const auto ping =
      test::RunShell(std::string(VRHTOOL_EXE) + " ping 127.0.0.1:" + std::to_string(gamePort));
  EXPECT_EQ(ping.status, 0) << ping.output;
  EXPECT_EQ(ping.output, "players online: 42\nnews mode: 2\nnews caption: Siege weekend\n");

  serve.signal(SIGTERM);
  ASSERT_EQ(serve.wait(), 0);
  // After shutdown the ping gets no status; the 2000 ms timeout bounds how long the test waits for
  // that failure.
  const auto refused =
      test::RunShell(std::string(VRHTOOL_EXE) + " ping 127.0.0.1:" + std::to_string(gamePort) +
                     " --timeout-ms 2000");
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.output.find("no status from 127.0.0.1:" + std::to_string(gamePort)),
            std::string::npos)
      << refused.output;
  // A port that is not a number is rejected with a usage message, independent of any running
  // server.
  EXPECT_NE(test::RunShell(std::string(VRHTOOL_EXE) + " ping host:notaport")
                .output.find("is not HOST or HOST:PORT"),
            std::string::npos);
}

}  // namespace
}  // namespace vrh
