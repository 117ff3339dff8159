// vrhtool update against vrhtool serve, both run as an operator would.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "core/CStream.h"
#include "core/Signature.h"
#include "core/TreePacker.h"
#include "support/ChildProcess.h"
#include "support/CuttingRelay.h"
#include "support/FreePort.h"
#include "support/RunProcess.h"
#include "support/ScriptedPeer.h"
#include "support/TempDir.h"

namespace vrh {
namespace {

using test::ShellQuote;
using test::TempDir;

std::string Package(const std::string& file, const std::string& root,
                    const std::optional<std::string>& content = std::nullopt) {
  const TempDir tree;
  test::WriteFile(tree / file, content.value_or("content of " + file));
  CStream stream;
  TreePacker(stream).Pack(tree.path(), root);
  stream.Scramble();
  return {stream.Bytes().begin(), stream.Bytes().end()};
}

// `vrhtool serve` on free ports; the ports it took are read from what it prints. With
// readableLog its log comes on standard output too, for RequestedPackages: then a test must read
// it before it fills the pipe.
class Served {
 public:
  explicit Served(const std::filesystem::path& repo, bool readableLog = false)
      : m_child({"/bin/sh", "-c",
                 "exec " + ShellQuote(VRHTOOL_EXE) + " serve " + ShellQuote(repo.string()) +
                     " --update-port 0 --game-port 0 --http-port " +
                     std::to_string(test::FreePort()) + (readableLog ? " 2>&1" : "")}) {
    const std::regex update(R"(update server on [0-9.]+:([0-9]+))");
    const std::regex web(R"(web folder on http://([0-9.]+:[0-9]+)/updates/)");
    std::string line;
    std::smatch match;
    while (m_child.readLine(line) && !line.starts_with("serving")) {
      if (std::regex_search(line, match, update)) updatePort = match[1];
      if (std::regex_search(line, match, web)) webHost = match[1];
    }
  }

  std::string updatePort;
  std::string webHost;

  // The packages asked for since the last call, from either source, in the order the server's
  // log names them: it is read up to a request made for the purpose.
  std::vector<std::string> RequestedPackages() {
    const std::string marker = "end-of-requests-" + std::to_string(++m_marks);
    AskWebFolder("/updates/" + marker);
    const std::regex web(R"(GET '/updates/([^']+)')");
    const std::regex update(R"(fetch '([^']+)' ([0-9]+))");
    std::vector<std::string> packages;
    std::string line;
    std::smatch match;
    while (m_child.readLine(line) && line.find(marker) == std::string::npos) {
      if (std::regex_search(line, match, web)) packages.push_back(match[1]);
      if (std::regex_search(line, match, update)) {
        packages.push_back(match[1].str() + match[2].str() + ".ecd from the update server");
      }
    }
    return packages;
  }

 private:
  // One GET on its own connection, its answer read to the end.
  void AskWebFolder(const std::string& target) const {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(std::stoi(webHost.substr(webHost.find(':') + 1))));
    inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
    ASSERT_EQ(connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    const std::string request = "GET " + target + " HTTP/1.0\r\n\r\n";
    ASSERT_EQ(send(fd, request.data(), request.size(), 0), static_cast<ssize_t>(request.size()));
    char buffer[4096];
    while (recv(fd, buffer, sizeof buffer, 0) > 0) {
    }
    close(fd);
  }

  test::ChildProcess m_child;
  int m_marks = 0;
};

test::ProcessResult Update(const TempDir& program, const std::string& flags) {
  return test::RunShell(ShellQuote(VRHTOOL_EXE) + " update " + ShellQuote(program.path().string()) +
                        " " + flags + " </dev/null");
}

void Deploy(const TempDir& program, const std::string& webHost, const std::string& updatePort,
            const std::string& extra = "") {
  test::WriteFile(program / "deployment.ini",
                  "[DEPLOYMENT]\nWEB_HOST=" + webHost + "\nUPDATE_HOST=127.0.0.1\nUPDATE_PORT=" +
                      updatePort + "\nWEB_SOURCE_LINE=web\nUPDATE_SOURCE_LINE=update\n" + extra);
}

TEST(UpdateCommandTest, InstallsEveryPatchAndTheClientCodeOnAFreshProgramDirectory) {
  TempDir repo;
  for (int v = 1; v <= 3; ++v) {
    test::WriteFile(repo / ("vrh" + std::to_string(v) + ".ecd"),
                    Package("patch" + std::to_string(v) + ".txt", "data\\"));
  }
  const std::string clientCode = Package("StartUp.class", "MainClass\\");
  test::WriteFile(repo / "vrhc2.ecd", clientCode);
  const Served served(repo.path());
  ASSERT_FALSE(served.updatePort.empty());
  ASSERT_FALSE(served.webHost.empty());
  TempDir program;
  Deploy(program, served.webHost, served.updatePort);

  const test::ProcessResult result = Update(program, "--no --no-launch");

  EXPECT_EQ(result.status, 0) << result.output;
  EXPECT_NE(result.output.find("Downloading Update 4 of 4"), std::string::npos) << result.output;
  EXPECT_NE(result.output.find("Download Complete"), std::string::npos);
  // All from the web folder: the update server was asked for versions only.
  EXPECT_EQ(result.output.find("(update)"), std::string::npos) << result.output;
  for (int v = 1; v <= 3; ++v) {
    const std::string name = "patch" + std::to_string(v) + ".txt";
    EXPECT_EQ(test::ReadFile(program / ("data/" + name)), "content of " + name);
  }
  EXPECT_EQ(test::ReadFile(program / "vrh.dat"), std::string("\x03\0\0\0", 4));
  EXPECT_EQ(test::ReadFile(program / "vrhc.dat"), std::string("\x02\0\0\0", 4));
  EXPECT_EQ(test::ReadFile(program / "vrhc.ecd"), clientCode);
  const std::string settings = test::ReadFile(program / "vrh.cfg");
  EXPECT_NE(settings.find("LAST_ERROR_STATUS=esNoError"), std::string::npos) << settings;
}

// An operator signs what vrhtool serve publishes; installations that trust the key take it,
// and refuse a package changed after signing from both sources.
TEST(UpdateCommandTest, ASignedDeploymentInstallsWhatWasSignedOnly) {
  const SecretKey key = SecretKey::Generate();
  TempDir repo;
  for (int v = 1; v <= 2; ++v) {
    const std::string name = "vrh" + std::to_string(v) + ".ecd";
    const std::string package = Package("patch" + std::to_string(v) + ".txt", "data\\");
    test::WriteFile(repo / name, package);
    SignedMessage message(name);
    message.Update(std::span(reinterpret_cast<const uint8_t*>(package.data()), package.size()));
    const std::vector<uint8_t> signature = message.Sign(key);
    test::WriteFile(repo / (name + ".sig"), std::string(signature.begin(), signature.end()));
  }
  const Served served(repo.path());
  const std::string trust = "PUBLIC_KEY=" + key.Public().ToText() + "\n";

  TempDir good;
  Deploy(good, served.webHost, served.updatePort, trust);
  const test::ProcessResult installed = Update(good, "--no --no-launch");
  EXPECT_EQ(installed.status, 0) << installed.output;
  EXPECT_EQ(test::ReadFile(good / "data/patch2.txt"), "content of patch2.txt");

  std::string tampered = test::ReadFile(repo / "vrh2.ecd");
  tampered[tampered.size() / 2] ^= 1;
  test::WriteFile(repo / "vrh2.ecd", tampered);
  TempDir refused;
  Deploy(refused, served.webHost, served.updatePort, trust);
  const test::ProcessResult result = Update(refused, "--no --no-launch");
  EXPECT_EQ(result.status, 4) << result.output;
  EXPECT_NE(result.output.find("(update)"), std::string::npos) << result.output;
  EXPECT_NE(result.output.find("refused: signature does not match vrh2.ecd"), std::string::npos)
      << result.output;
  EXPECT_EQ(test::ReadFile(refused / "data/patch1.txt"), "content of patch1.txt");
  EXPECT_FALSE(std::filesystem::exists(refused / "data/patch2.txt"));
  EXPECT_EQ(test::ReadFile(refused / "vrh.dat"), std::string("\x01\0\0\0", 4));
}

TEST(UpdateCommandTest, AStoppedServerExitsOneWithTheExplanation) {
  TempDir repo;
  std::string updatePort;
  std::string webHost;
  {
    const Served served(repo.path());
    updatePort = served.updatePort;
    webHost = served.webHost;
  }
  TempDir program;
  Deploy(program, webHost, updatePort);

  const test::ProcessResult result = Update(program, "--no-launch");

  EXPECT_EQ(result.status, 1) << result.output;
  EXPECT_NE(result.output.find("You have now failed to ping the Automatic Update Server 1 times."),
            std::string::npos)
      << result.output;
  EXPECT_NE(test::ReadFile(program / "vrh.cfg").find("NUM_FAILED_PINGS=1"), std::string::npos);
}

// A player's cap holds on both paths and is named beside the source; a rate floor above it gives
// way, so the cap alone never fails a download (the transfer outlasts the floor's window).
TEST(UpdateCommandTest, ACapIsHonouredOnBothPathsAndTheFloorGivesWayToIt) {
  TempDir repo;
  std::string content(768 * 1024, '\0');
  std::mt19937 random(7);
  for (char& c : content) c = static_cast<char>(random());
  test::WriteFile(repo / "vrh1.ecd", Package("big.bin", "data\\", content));
  const Served served(repo.path());
  const std::string closedWebHost = "127.0.0.1:" + std::to_string(test::FreePort());
  for (const std::string& webHost : {served.webHost, closedWebHost}) {
    TempDir program;
    Deploy(program, webHost, served.updatePort,
           "LOW_SPEED_LIMIT=100000000\nLOW_SPEED_TIME=1\nMAX_DOWNLOAD_KIBPS=64\n");

    const test::ProcessResult result = Update(program, "--no --no-launch --limit-rate 512K");

    EXPECT_EQ(result.status, 0) << result.output;
    const std::string source = webHost == closedWebHost ? "update" : "web";
    EXPECT_NE(result.output.find(source + " (at most 512 KiB/s)"), std::string::npos)
        << result.output;
    EXPECT_EQ(test::ReadFile(program / "data/big.bin"), content) << webHost;
  }
}

TEST(UpdateCommandTest, AMalformedRateIsRefusedWithTheRate) {
  TempDir program;
  const test::ProcessResult result = Update(program, "--limit-rate 2MB");
  EXPECT_NE(result.status, 0);
  EXPECT_NE(result.output.find("not '2MB'"), std::string::npos) << result.output;
}

// A small forwarding proxy on 127.0.0.1 that logs each request line it passes (or refuses).
class Proxy {
 public:
  Proxy(const std::filesystem::path& log, bool refuse)
      : m_child(refuse ? std::vector<std::string>{"/usr/bin/python3", VRH_FORWARDING_PROXY,
                                                  log.string(), "--refuse"}
                       : std::vector<std::string>{"/usr/bin/python3", VRH_FORWARDING_PROXY,
                                                  log.string()}) {
    std::string line;
    if (m_child.readLine(line) && line.starts_with("proxy on "))
      address = "127.0.0.1:" + line.substr(9);
  }

  std::string address;

 private:
  test::ChildProcess m_child;
};

// With HTTP_PROXY set the web server's downloads go through the proxy; when the proxy refuses
// and the update server cannot help either, the explanation says what the proxy did and that
// the update server is not reached through it.
TEST(UpdateCommandTest, DownloadsFromTheWebServerGoThroughTheDeploymentsProxy) {
  TempDir repo;
  const std::string content(4096, 'x');
  test::WriteFile(repo / "vrh1.ecd", Package("patch1.txt", "data\\", content));
  const Served served(repo.path());
  const TempDir logs;
  {
    const Proxy proxy(logs / "passed.log", false);
    TempDir program;
    Deploy(program, served.webHost, served.updatePort, "HTTP_PROXY=http://" + proxy.address + "\n");

    const test::ProcessResult result = Update(program, "--no --no-launch");

    EXPECT_EQ(result.status, 0) << result.output;
    EXPECT_EQ(test::ReadFile(program / "data/patch1.txt"), content);
    EXPECT_EQ(test::ReadFile(logs / "passed.log"),
              "GET http://" + served.webHost + "/updates/vrh1.ecd HTTP/1.1\n");
  }
  {
    const Proxy proxy(logs / "refused.log", true);
    TempDir program;
    // Frames from the update server beyond 1 KiB are refused: only the proxy could bring it.
    Deploy(program, served.webHost, served.updatePort,
           "HTTP_PROXY=" + proxy.address + "\nMAX_BODY_BYTES=1024\n");

    const test::ProcessResult result = Update(program, "--no --no-launch");

    EXPECT_NE(result.status, 0) << result.output;
    EXPECT_NE(result.output.find("Downloading from the web server failed: http://" +
                                 served.webHost + "/updates/vrh1.ecd through the proxy " +
                                 proxy.address + ": HTTP status 403"),
              std::string::npos)
        << result.output;
    EXPECT_NE(result.output.find("is reached directly, not through the proxy"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(program / "data/patch1.txt"));
  }
}

// Nothing is reached on the network: the run stops at the start-up, says why, and exits 8.
TEST(UpdateCommandTest, AStartUpOrWriteFailureHasAnExitStatusOfItsOwn) {
  struct Case {
    const char* what;
    std::function<void(const TempDir&)> prepare;
    std::string message;
  };
  const Case cases[] = {
      {"a deployment file that is not one",
       [](const TempDir& program) { test::WriteFile(program / "deployment.ini", "[DEPLOYMENT\n"); },
       " is not a deployment file: line 1 ([DEPLOYMENT) opens a section without closing it"},
      {"a bad value",
       [](const TempDir& program) {
         test::WriteFile(program / "deployment.ini", "[DEPLOYMENT]\nUPDATE_PORT=x\n");
       },
       "UPDATE_PORT must be a whole number"},
      {"a settings file that cannot be written",
       [](const TempDir& program) { std::filesystem::create_directory(program / "vrh.cfg"); },
       "Unable to write to "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir program;
    c.prepare(program);
    const test::ProcessResult result = Update(program, "--no-launch");
    EXPECT_EQ(result.status, 8) << result.output;
    EXPECT_NE(result.output.find("vrhtool: "), std::string::npos) << result.output;
    EXPECT_NE(result.output.find(c.message), std::string::npos) << result.output;
  }
}

// Serves the files of a repository over HTTP as a web server would, one request at a time. The
// request for the file named by Hold gets its head and half its bytes, and the rest only after
// Release: a run can be caught in the middle of a download.
class WebFolder {
 public:
  explicit WebFolder(std::filesystem::path repo)
      : m_repo(std::move(repo)), m_peer([this](test::PeerConnection& c) { Serve(c); }) {}

  std::string Host() const { return "127.0.0.1:" + std::to_string(m_peer.port()); }

  // Header lines added to every answer ("Name: value\r\n" each).
  std::string extraHeaders;

  void Hold(const std::string& name) {
    std::lock_guard lock(m_mutex);
    m_hold = name;
    m_holding = false;
  }
  // True once a client is caught in the held download.
  bool WaitUntilHolding() {
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::seconds(30), [this] { return m_holding; });
  }
  void Release() {
    std::lock_guard lock(m_mutex);
    m_hold.clear();
  }

 private:
  void Serve(test::PeerConnection& connection) {
    const std::string head = connection.receiveHttpHead();
    const size_t start = head.find("/updates/");
    const size_t end = head.find(' ', start);
    const std::filesystem::path file =
        m_repo / (start == std::string::npos ? "" : head.substr(start + 9, end - start - 9));
    if (!std::filesystem::is_regular_file(file)) {
      connection.send("HTTP/1.0 404 Not Found\r\nContent-Length: 0\r\n\r\n");
      return;
    }
    const std::string body = test::ReadFile(file);
    connection.send("HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n" +
                    extraHeaders + "\r\n");
    std::string_view rest = body;
    std::unique_lock lock(m_mutex);
    if (!m_hold.empty() && file.filename() == m_hold) {
      const std::string held = m_hold;
      connection.send(rest.substr(0, rest.size() / 2));
      rest.remove_prefix(rest.size() / 2);
      m_holding = true;
      m_changed.notify_all();
      lock.unlock();
      connection.waitFor([&] {
        std::lock_guard released(m_mutex);
        return m_hold != held;
      });
    } else {
      lock.unlock();
    }
    connection.send(rest);
  }

  std::filesystem::path m_repo;
  std::mutex m_mutex;
  std::condition_variable m_changed;
  std::string m_hold;
  bool m_holding = false;
  test::ScriptedPeer m_peer;
};

// Three data patches of nested files and client code 2.
struct Repository {
  Repository() {
    for (int v = 1; v <= 3; ++v) {
      const TempDir tree;
      const std::string n = std::to_string(v);
      test::WriteFile(tree / ("art/set" + n + "/a.jpg"), "art " + n);
      test::WriteFile(tree / "art/shared.txt", "shared as of " + n);
      test::WriteFile(tree / ("sound" + n + ".wav"), std::string(3000 * v, 's'));
      CStream stream;
      TreePacker(stream).Pack(tree.path(), "");
      stream.Scramble();
      test::WriteFile(dir / ("vrh" + n + ".ecd"), {stream.Bytes().begin(), stream.Bytes().end()});
    }
    clientCode = Package("StartUp.class", "MainClass\\");
    test::WriteFile(dir / "vrhc2.ecd", clientCode);
  }

  // What a program directory holds once fully updated from here, and nothing of ours left.
  void ExpectInstalled(const TempDir& program) const {
    EXPECT_EQ(test::ReadFile(program / "vrh.dat"), std::string("\x03\0\0\0", 4));
    EXPECT_EQ(test::ReadFile(program / "vrhc.dat"), std::string("\x02\0\0\0", 4));
    EXPECT_EQ(test::ReadFile(program / "vrhc.ecd"), clientCode);
    for (int v = 1; v <= 3; ++v) {
      const std::string n = std::to_string(v);
      EXPECT_EQ(test::ReadFile(program / ("art/set" + n + "/a.jpg")), "art " + n);
      EXPECT_EQ(test::ReadFile(program / ("sound" + n + ".wav")), std::string(3000 * v, 's'));
    }
    EXPECT_EQ(test::ReadFile(program / "art/shared.txt"), "shared as of 3");
    for (const auto& entry : std::filesystem::recursive_directory_iterator(program.path())) {
      const std::string name = entry.path().filename().string();
      EXPECT_FALSE(name.starts_with(".vrh-") || name.find(".tmp") != std::string::npos)
          << "left over: " << entry.path();
    }
  }

  TempDir dir;
  std::string clientCode;
};

TEST(UpdateCommandTest, ASecondRunWhileOneIsUpdatingChangesNothingAndSaysSo) {
  const Repository repo;
  const Served served(repo.dir.path());
  WebFolder web(repo.dir.path());
  TempDir program;
  Deploy(program, web.Host(), served.updatePort);
  web.Hold("vrh2.ecd");
  test::ChildProcess first({VRHTOOL_EXE, "update", program.path().string(), "--no", "--no-launch"});
  ASSERT_TRUE(web.WaitUntilHolding());
  const auto before = test::Snapshot(program.path());

  const test::ProcessResult second = Update(program, "--no --no-launch");

  EXPECT_EQ(second.status, 7) << second.output;
  EXPECT_NE(second.output.find("Another copy of the launcher is updating this game"),
            std::string::npos)
      << second.output;
  EXPECT_EQ(test::Snapshot(program.path()), before);
  web.Release();
  EXPECT_EQ(first.wait(), 0);
  repo.ExpectInstalled(program);
}

// A captive portal's page, or a package sent gzip-compressed although no encoding was asked
// for, answered with 200 by both servers: nothing is installed, nothing counted, nothing left.
TEST(UpdateCommandTest, ABodyThatIsNoPackageChangesNothingInstalled) {
  const std::string portal =
      "<html><head><title>Sign in to the hotel network</title></head><body>"
      "<form action=\"/login\"><input name=\"room\"></form></body></html>\n";
  struct Case {
    const char* name;
    bool gzip;  // else the portal page
    int status;
  };
  const Case cases[] = {{"vrh1.ecd", false, 4},
                        {"vrh1.ecd", true, 4},
                        {"vrhc1.ecd", false, 5},
                        {"vrhc1.ecd", true, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.gzip ? " gzip" : " portal"));
    TempDir repo;
    if (c.gzip) {
      test::WriteFile(repo / "plain", Package("StartUp.class", ""));
      ASSERT_EQ(test::RunShell("gzip -nc " + ShellQuote((repo / "plain").string()) + " > " +
                               ShellQuote((repo / c.name).string()) + " && rm " +
                               ShellQuote((repo / "plain").string()))
                    .status,
                0);
    } else {
      test::WriteFile(repo / c.name, portal);
    }
    const Served served(repo.path());
    WebFolder web(repo.path());
    if (c.gzip) web.extraHeaders = "Content-Encoding: gzip\r\n";
    TempDir program;
    Deploy(program, web.Host(), served.updatePort);

    const test::ProcessResult result = Update(program, "--no --no-launch");

    EXPECT_EQ(result.status, c.status) << result.output;
    auto installed = test::Snapshot(program.path());
    installed.erase("vrh.cfg");
    installed.erase("Log/");
    installed.erase("deployment.ini");
    EXPECT_EQ(installed, (std::map<std::string, std::string>{{"vrh.dat", std::string(4, '\0')},
                                                             {"vrhc.dat", std::string(4, '\0')}}));
  }
}

// A small tmpfs, mounted for the test's life; empty path() when this cannot be done here.
class SmallFileSystem {
 public:
  explicit SmallFileSystem(const std::string& size) {
    if (geteuid() == 0 &&
        test::RunShell("mount -t tmpfs -o size=" + size + " vrh-test " + ShellQuote(m_mount.path()))
                .status == 0) {
      m_mounted = true;
    }
  }
  ~SmallFileSystem() {
    if (m_mounted) test::RunShell("umount " + ShellQuote(m_mount.path()));
  }
  SmallFileSystem(const SmallFileSystem&) = delete;
  SmallFileSystem& operator=(const SmallFileSystem&) = delete;

  bool mounted() const { return m_mounted; }
  const std::filesystem::path& path() const { return m_mount.path(); }

 private:
  TempDir m_mount;
  bool m_mounted = false;
};

TEST(UpdateCommandTest, AFullDiskIsTheDownloadFailureWithItsCauseAndLeavesNoNewFiles) {
  const SmallFileSystem disk("512k");
  if (!disk.mounted()) GTEST_SKIP() << "mounting a small tmpfs needs root";
  TempDir repo;
  {
    const TempDir tree;
    test::WriteFile(tree / "fits.txt", "small");
    test::WriteFile(tree / "music/too-large.ogg", std::string(1 << 20, 'm'));
    CStream stream;
    TreePacker(stream).Pack(tree.path(), "");
    stream.Scramble();
    test::WriteFile(repo / "vrh1.ecd", {stream.Bytes().begin(), stream.Bytes().end()});
  }
  const Served served(repo.path());
  const std::filesystem::path program = disk.path() / "game";
  std::filesystem::create_directory(program);
  test::WriteFile(program / "deployment.ini",
                  "[DEPLOYMENT]\nWEB_HOST=" + served.webHost +
                      "\nUPDATE_HOST=127.0.0.1\nUPDATE_PORT=" + served.updatePort + "\n");

  const test::ProcessResult result =
      test::RunShell(ShellQuote(VRHTOOL_EXE) + " update " + ShellQuote(program.string()) +
                     " --no-launch </dev/null");

  EXPECT_EQ(result.status, 4) << result.output;
  EXPECT_NE(result.output.find("No space left on device"), std::string::npos) << result.output;
  auto left = test::Snapshot(program);
  EXPECT_NE(left["vrh.cfg"].find("NUM_FAILED_DOWNLOAD_NEW_FILES=1"), std::string::npos);
  EXPECT_NE(left["vrh.cfg"].find("LAST_ERROR_STATUS=esCouldNotDownloadNewFiles"),
            std::string::npos);
  for (const char* expected : {"vrh.cfg", "Log/", "deployment.ini"}) left.erase(expected);
  EXPECT_EQ(left, (std::map<std::string, std::string>{{"vrh.dat", std::string(4, '\0')},
                                                      {"vrhc.dat", std::string(4, '\0')}}));
}

// Each kill is followed by a clean run, which must bring the installation up to date and leave
// nothing of the killed run behind. The kill points are spread over every call that changes the
// file system in a whole run (unpacking, moving into place, the settings and version files),
// plus three in the middle of downloads.
TEST(UpdateCommandTest, KilledAnywhereTheNextRunConvergesWithNothingLeftOver) {
  const Repository repo;
  const Served served(repo.dir.path());
  WebFolder web(repo.dir.path());
  const auto killedRun = [&](const TempDir& program, const std::string& environment) {
    return test::RunShell(
        environment + " LD_PRELOAD=" + ShellQuote(VRH_KILL_POINT_LIB) +
        " ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0\" " +
        ShellQuote(VRHTOOL_EXE) + " update " + ShellQuote(program.path().string()) +
        " --no --no-launch </dev/null");
  };
  const auto cleanRunConverges = [&](const TempDir& program) {
    const test::ProcessResult clean = Update(program, "--no --no-launch");
    EXPECT_EQ(clean.status, 0) << clean.output;
    repo.ExpectInstalled(program);
  };

  long points = 0;
  {
    TempDir program;
    Deploy(program, web.Host(), served.updatePort);
    const TempDir count;
    ASSERT_EQ(
        killedRun(program, "VRH_KILL_COUNT_FILE=" + ShellQuote((count / "n").string())).status, 0);
    points = std::stol(test::ReadFile(count / "n"));
    repo.ExpectInstalled(program);
  }
  // Runs do not always make the same number of these calls (one took fewer than 73 where the
  // counted run took 93), so a late point may never come; such a run ends normally and must
  // leave a converged installation just the same.
  constexpr long kPoints = 24;
  constexpr long kKillsWanted = 20;
  ASSERT_GE(points, kPoints);
  long kills = 0;
  for (long k = 0; k < kPoints; ++k) {
    const long at = 1 + k * (points - 1) / (kPoints - 1);
    SCOPED_TRACE("killed before call " + std::to_string(at) + " of " + std::to_string(points));
    TempDir program;
    Deploy(program, web.Host(), served.updatePort);
    if (killedRun(program, "VRH_KILL_AT=" + std::to_string(at)).status != 0) ++kills;
    cleanRunConverges(program);
  }
  EXPECT_GE(kills, kKillsWanted);
  for (const char* held : {"vrh1.ecd", "vrh3.ecd", "vrhc2.ecd"}) {
    SCOPED_TRACE(std::string("killed while downloading ") + held);
    TempDir program;
    Deploy(program, web.Host(), served.updatePort);
    web.Hold(held);
    {
      test::ChildProcess run(
          {VRHTOOL_EXE, "update", program.path().string(), "--no", "--no-launch"});
      ASSERT_TRUE(web.WaitUntilHolding());
      run.signal(SIGKILL);
      EXPECT_EQ(run.wait(), -1);
    }
    web.Release();
    cleanRunConverges(program);
  }
}

// vrhtool update killed at 90 % of a download from vrhtool serve's web folder: the next run
// asks only for the rest of it and installs the patch whole.
TEST(UpdateCommandTest, ADownloadKilledAtNinetyPercentGoesOnInTheNextRun) {
  TempDir repo;
  const TempDir tree;
  std::string content(3 << 20, '\0');
  uint32_t state = 1;
  for (char& byte : content) byte = static_cast<char>((state = state * 1664525 + 1013904223) >> 24);
  test::WriteFile(tree / "big.bin", content);
  CStream stream;
  TreePacker(stream).Pack(tree.path(), "data\\");
  stream.Scramble();
  const std::string patch(stream.Bytes().begin(), stream.Bytes().end());
  test::WriteFile(repo / "vrh1.ecd", patch);
  const Served served(repo.path());
  test::CuttingRelay line(std::stoi(served.webHost.substr(served.webHost.find(':') + 1)));
  TempDir program;
  Deploy(program, line.Host(), served.updatePort);
  const int64_t cutAt = static_cast<int64_t>(patch.size()) * 9 / 10;
  line.CutNext("vrh1.ecd", cutAt, test::CuttingRelay::Then::kHold);
  const std::filesystem::path kept = program / ".vrh-resume-vrh1.ecd";
  {
    test::ChildProcess run({VRHTOOL_EXE, "update", program.path().string(), "--no", "--no-launch"});
    ASSERT_TRUE(line.WaitUntilHolding());
    // Killed once what arrived is on the disk, less the answer's head.
    for (int wait = 0; wait < 3000; ++wait) {
      std::error_code error;
      if (static_cast<int64_t>(std::filesystem::file_size(kept, error)) >= cutAt - 1024) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    run.signal(SIGKILL);
    EXPECT_EQ(run.wait(), -1);
  }
  line.Release();

  const test::ProcessResult result = Update(program, "--no --no-launch");

  EXPECT_EQ(result.status, 0) << result.output;
  EXPECT_EQ(test::ReadFile(program / "data/big.bin"), content);
  EXPECT_NE(line.RequestHeads().back().find("Range: bytes="), std::string::npos);
  EXPECT_LE(line.AnswerBytes().back(), static_cast<int64_t>(patch.size()) * 12 / 100);
  EXPECT_FALSE(std::filesystem::exists(kept));
}

test::ProcessResult RunTool(const std::string& command, const TempDir& program) {
  return test::RunShell(ShellQuote(VRHTOOL_EXE) + " " + command + " " +
                        ShellQuote(program.path().string()) + " </dev/null");
}

// Everything in a program directory but its settings file, which records when and whence.
std::map<std::string, std::string> InstalledState(const TempDir& program) {
  std::map<std::string, std::string> files = test::Snapshot(program.path());
  files.erase("vrh.cfg");
  return files;
}

// Four patches; the first three change one file in turn and the second spells an earlier one
// in other letters.
void WriteOverlappingPatches(const TempDir& repo) {
  const std::vector<std::map<std::string, std::string>> patches = {
      {{"art/a.jpg", std::string(200000, 'a')}, {"art/b.jpg", "b as of 1"}, {"data/shared.txt", "1"}},
      {{"ART/B.JPG", "b as of 2"}, {"data/shared.txt", "as of 2"}},
      {{"maps/m.map", "map"}, {"data/shared.txt", "as of 3"}},
      {{"z.txt", "zed"}},
  };
  for (size_t i = 0; i < patches.size(); ++i) {
    const TempDir tree;
    for (const auto& [name, content] : patches[i]) test::WriteFile(tree / name, content);
    CStream stream;
    TreePacker(stream).Pack(tree.path(), "");
    stream.Scramble();
    test::WriteFile(repo / ("vrh" + std::to_string(i + 1) + ".ecd"),
                    {stream.Bytes().begin(), stream.Bytes().end()});
  }
}

// An installation brought up to date from WriteOverlappingPatches' repository by vrhtool serve,
// whose log has been read up to here. Given a key, the packages are signed with it and the
// installation trusts it.
struct UpToDate {
  explicit UpToDate(const SecretKey* key = nullptr) {
    std::string trust;
    if (key) {
      for (int v = 1; v <= 4; ++v) {
        const std::string name = "vrh" + std::to_string(v) + ".ecd";
        const std::string package = test::ReadFile(repo / name);
        SignedMessage message(name);
        message.Update(std::span(reinterpret_cast<const uint8_t*>(package.data()), package.size()));
        const std::vector<uint8_t> signature = message.Sign(*key);
        test::WriteFile(repo / (name + ".sig"), std::string(signature.begin(), signature.end()));
      }
      trust = "PUBLIC_KEY=" + key->Public().ToText() + "\n";
    }
    Deploy(program, served.webHost, served.updatePort, trust);
    EXPECT_EQ(Update(program, "--no --no-launch").status, 0);
    served.RequestedPackages();
  }

  TempDir repo;
  Served served{(WriteOverlappingPatches(repo), repo.path()), true};
  TempDir program;
};

// Files deleted and damaged over several patches are named exactly; the repair asks for only
// the patches that carry their latest versions (the newest of them withdrawn meanwhile, which
// is still served) and leaves the installation as a fresh one.
TEST(RepairCommandTest, PutsBackWhatCheckNamesFetchingOnlyThePatchesThatCarryIt) {
  UpToDate up;
  const TempDir& repo = up.repo;
  const TempDir& program = up.program;
  Served& served = up.served;
  TempDir fresh;
  Deploy(fresh, served.webHost, served.updatePort);
  ASSERT_EQ(Update(fresh, "--no --no-launch").status, 0);
  const std::map<std::string, std::string> installed = InstalledState(fresh);
  const test::ProcessResult sound = RunTool("check", program);
  EXPECT_EQ(sound.status, 0) << sound.output;
  EXPECT_NE(sound.output.find("Every recorded data file (5) is as its patch installed it."),
            std::string::npos)
      << sound.output;

  std::filesystem::remove(program / "art/a.jpg");
  test::WriteFile(program / "data/shared.txt", "as of 2");
  std::filesystem::remove_all(program / "maps");
  test::WriteFile(program / "z.txt", "zeb");
  ASSERT_EQ(test::RunShell(ShellQuote(VRHTOOL_EXE) + " withdraw " + ShellQuote(repo.path().string()) +
                           " vrh4.ecd").status,
            0);
  served.RequestedPackages();

  const test::ProcessResult check = RunTool("check", program);
  EXPECT_EQ(check.status, 1) << check.output;
  EXPECT_EQ(check.output,
            "art\\a.jpg: missing (its latest version is in patch 1)\n"
            "data\\shared.txt: damaged (its latest version is in patch 3)\n"
            "maps\\m.map: missing (its latest version is in patch 3)\n"
            "z.txt: damaged (its latest version is in patch 4)\n"
            "Missing or damaged: 4 of 5 recorded data files, whose latest versions are in "
            "patches 1, 3-4.\n");

  const test::ProcessResult repair = RunTool("repair", program);
  EXPECT_EQ(repair.status, 0) << repair.output;
  EXPECT_NE(repair.output.find("Fetched patches 1, 3-4 again"), std::string::npos)
      << repair.output;
  EXPECT_EQ(served.RequestedPackages(),
            (std::vector<std::string>{"vrh1.ecd", "vrh3.ecd", "vrh4.ecd"}));
  EXPECT_EQ(InstalledState(program), installed);
  EXPECT_EQ(RunTool("check", program).status, 0);
}

// A patch that can be had from neither source leaves its files as they were and says so; the
// others are put back all the same.
TEST(RepairCommandTest, APatchNoSourceHasLeavesItsFilesNamedAndTheRestRepaired) {
  UpToDate up;
  const TempDir& repo = up.repo;
  const TempDir& program = up.program;
  std::filesystem::remove(program / "art/b.jpg");
  std::filesystem::remove(program / "z.txt");
  std::filesystem::remove(repo / "vrh2.ecd");

  const test::ProcessResult repair = RunTool("repair", program);

  EXPECT_EQ(repair.status, 1) << repair.output;
  EXPECT_NE(repair.output.find("Could not download patch 2."), std::string::npos) << repair.output;
  EXPECT_NE(repair.output.find("ART\\B.JPG: missing (its latest version is in patch 2)"),
            std::string::npos)
      << repair.output;
  EXPECT_EQ(test::ReadFile(program / "z.txt"), "zed");
  EXPECT_EQ(up.served.RequestedPackages(),
            (std::vector<std::string>{"vrh2.ecd", "vrh2.ecd from the update server", "vrh4.ecd"}));
}

// With PUBLIC_KEY a repair takes only what the operator signed: a patch changed on the server
// since is refused from both sources and its file stays missing; the others are put back.
TEST(RepairCommandTest, ASignedInstallationPutsBackOnlyWhatWasSigned) {
  const SecretKey key = SecretKey::Generate();
  UpToDate up(&key);
  std::filesystem::remove(up.program / "art/a.jpg");
  std::filesystem::remove(up.program / "z.txt");
  std::string tampered = test::ReadFile(up.repo / "vrh4.ecd");
  tampered[tampered.size() / 2] ^= 1;
  test::WriteFile(up.repo / "vrh4.ecd", tampered);

  const test::ProcessResult repair = RunTool("repair", up.program);

  EXPECT_EQ(repair.status, 1) << repair.output;
  EXPECT_NE(repair.output.find("Could not download patch 4."), std::string::npos) << repair.output;
  EXPECT_EQ(test::ReadFile(up.program / "art/a.jpg"), std::string(200000, 'a'));
  EXPECT_FALSE(std::filesystem::exists(up.program / "z.txt"));
}

// An installation updated before the launcher kept its record is checked as far as the record
// goes, and says what it did not check.
TEST(RepairCommandTest, ACheckSaysWhatTheRecordDoesNotCover) {
  UpToDate up;
  const TempDir& repo = up.repo;
  const TempDir& program = up.program;
  std::filesystem::remove(program / "vrh.files");

  const test::ProcessResult none = RunTool("check", program);
  EXPECT_EQ(none.status, 0) << none.output;
  EXPECT_NE(none.output.find("no record of its data files"), std::string::npos) << none.output;

  test::WriteFile(repo / "vrh5.ecd", Package("new.txt", ""));
  ASSERT_EQ(Update(program, "--no --no-launch").status, 0);
  std::filesystem::remove(program / "new.txt");
  const test::ProcessResult partial = RunTool("check", program);
  EXPECT_EQ(partial.status, 1) << partial.output;
  EXPECT_EQ(partial.output,
            "new.txt: missing (its latest version is in patch 5)\n"
            "Missing or damaged: 1 of 1 recorded data files, whose latest versions are in patch "
            "5.\n"
            "The record does not cover patches 1-4, installed before the launcher kept one: "
            "files only they brought were not checked.\n");
}

}  // namespace
}  // namespace vrh
