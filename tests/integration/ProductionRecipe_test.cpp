// The production recipe of docs/DEPLOY.md, run as written: nginx with deploy/nginx's files serves
// the web folder and balances the update server's port over two `vrhtool serve` instances of one
// repository, releases go in with `vrhtool publish`, and `vrhtool update` brings installations up
// to date through it all.
#include <gtest/gtest.h>
#include <signal.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <future>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "core/CStream.h"
#include "core/LauncherState.h"
#include "core/Signature.h"
#include "core/TreePacker.h"
#include "core/UpdateProtocol.h"
#include "net/CDownloadWebFileThread.h"
#include "net/WorkerThread.h"
#include "support/ChildProcess.h"
#include "support/FreePort.h"
#include "support/Nginx.h"
#include "support/RunProcess.h"
#include "support/TempDir.h"
#include "support/TestClient.h"
#include "support/VersionNoteProgram.h"

namespace vrh {
namespace {

namespace fs = std::filesystem;
using test::ShellQuote;
using test::TempDir;

// Replaces the one production value in a deploy file by the test's.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  if (at == std::string::npos) throw std::runtime_error("the recipe no longer holds " + from);
  return text.replace(at, from.size(), to);
}

std::string Recipe(const std::string& file) {
  return test::ReadFile(fs::path(VRH_DEPLOY_DIR) / "nginx" / file);
}

// A package holding one file, "<content>" as text, unpacking into root; padded to size bytes
// so that copying it takes a while.
void WritePackage(const fs::path& package, const std::string& file, const std::string& root,
                  size_t size) {
  const TempDir tree;
  test::WriteFile(tree / file, "content of " + file);
  test::WriteFile(tree / "padding.bin", std::string(size, 'p'));
  CStream stream;
  TreePacker(stream).Pack(tree.path(), root);
  stream.Scramble();
  test::WriteFile(package, std::string(stream.Bytes().begin(), stream.Bytes().end()));
}

// `vrhtool serve` on a free update port, its request log in a file.
class ServeInstance {
 public:
  ServeInstance(const fs::path& repo, const fs::path& log)
      : m_log(log),
        m_child({"/bin/sh", "-c",
                 "exec " + ShellQuote(VRHTOOL_EXE) + " serve " + ShellQuote(repo.string()) +
                     " --update-port 0 --game-port 0 --http-port 0 --proxy-protocol-from "
                     "127.0.0.1 2>" +
                     ShellQuote(log.string())}) {
    const std::regex update(R"(update server on 127\.0\.0\.1:([0-9]+))");
    std::string line;
    std::smatch match;
    while (m_child.readLine(line) && !line.starts_with("serving")) {
      if (std::regex_search(line, match, update)) port = match[1];
    }
  }

  // The requests it logged.
  size_t Requests() const {
    const std::string log = test::ReadFile(m_log);
    return static_cast<size_t>(std::count(log.begin(), log.end(), '\n'));
  }

  int Stop() {
    m_child.signal(SIGTERM);
    return m_child.wait();
  }

  // Sends SIGTERM and returns once the instance says it accepts no more connections.
  std::string StartStopping() {
    m_child.signal(SIGTERM);
    std::string line;
    while (m_child.readLine(line) && !line.starts_with("draining")) {
    }
    return line;
  }
  int Wait() { return m_child.wait(); }

  std::string port;

 private:
  fs::path m_log;
  test::ChildProcess m_child;
};

class ProductionRecipeTest : public ::testing::Test {
 protected:
  ProductionRecipeTest()
      : m_webPort(test::FreePort()),
        m_updatePort(test::FreePort()),
        m_repo(MakeRepository(m_site)),
        m_first(m_repo, m_site / "first.log"),
        m_second(m_repo, m_site / "second.log") {}

  static fs::path MakeRepository(const TempDir& site) {
    fs::create_directory(site / "updates");
    return site / "updates";
  }

  void SetUp() override {
    ASSERT_FALSE(m_first.port.empty());
    ASSERT_FALSE(m_second.port.empty());
    std::string web = Recipe("varnholt-web.conf");
    web = Replace(web, "listen 80;", "listen 127.0.0.1:" + std::to_string(m_webPort) + ";");
    web = Replace(web, "root /srv/varnholt;", "root " + m_site.path().string() + ";");
    web = Replace(web, "access_log /var/log/nginx/varnholt.access.log;", "");
    std::string stream = Recipe("varnholt-stream.conf");
    stream = Replace(stream, "127.0.0.1:7071", "127.0.0.1:" + m_first.port);
    stream = Replace(stream, "127.0.0.1:7072", "127.0.0.1:" + m_second.port);
    stream =
        Replace(stream, "listen 7070;", "listen 127.0.0.1:" + std::to_string(m_updatePort) + ";");
    m_nginx = std::make_unique<test::Nginx>(
        m_webPort, [&](const std::string& main, const std::string& http) {
          return "load_module /usr/lib/nginx/modules/ngx_stream_module.so;\n" + main + "http {\n" +
                 http + web + "}\n" + stream;
        });
  }

  // Packs release files into staging as an operator does; the arguments for Publish.
  std::string Stage(const TempDir& staging, const std::vector<std::string>& packages, size_t size) {
    std::string files;
    for (const std::string& name : packages) {
      const bool client = name.starts_with("vrhc");
      WritePackage(staging / name, client ? "StartUp.class" : name + ".txt",
                   client ? "MainClass\\" : "data\\", size);
      m_sizes[name] = fs::file_size(staging / name);
      files += ShellQuote((staging / name).string()) + " ";
    }
    return files;
  }

  void Publish(const std::string& files) const {
    const auto publish = test::RunShell(ShellQuote(VRHTOOL_EXE) + " publish " +
                                        ShellQuote(m_repo.string()) + " " + files);
    ASSERT_EQ(publish.status, 0) << publish.output;
  }

  void PublishFirstRelease() {
    const TempDir staging;
    Publish(Stage(staging, {"vrh1.ecd", "vrhc1.ecd"}, 1024));
  }

  // What a launcher would be told and then find, checked as fast as it can be asked: every data
  // patch up to the newest the update server announces, and the newest client code, are whole
  // on the web server. An empty text when they are, else what is wrong.
  std::string Probe() const {
    std::string wrong;
    for (const std::string package : {"vrh", "vrhc"}) {
      const int32_t latest = LatestVersion(package);
      for (int32_t v = package == "vrh" ? 1 : latest; v <= latest; ++v) {
        const std::string name = package + std::to_string(v) + ".ecd";
        const std::string head = WebHead(name);
        const auto size = m_sizes.find(name);
        if (size == m_sizes.end() || head.find("Content-Length: " + std::to_string(size->second) +
                                               "\r\n") == std::string::npos) {
          wrong += package + " " + std::to_string(latest) + " announced, " + name + ": " +
                   head.substr(0, head.find('\r')) + "\n";
        }
      }
    }
    return wrong;
  }

  int32_t LatestVersion(const std::string& package) const {
    CStream request = protocol::BeginFrame(protocol::kLatestVersion);
    request.WriteString(package);
    protocol::FinishFrame(request);
    const auto reply = test::Exchange(m_updatePort, request.Bytes());
    if (reply.bytes.size() < 4) return -1;
    const uint8_t* version = reply.bytes.data() + reply.bytes.size() - 4;
    return version[0] | version[1] << 8 | version[2] << 16 | version[3] << 24;
  }

  std::string WebHead(const std::string& name) const {
    const std::string request = "HEAD /updates/" + name + " HTTP/1.0\r\n\r\n";
    const auto reply = test::Exchange(
        m_webPort, std::span(reinterpret_cast<const uint8_t*>(request.data()), request.size()));
    return {reply.bytes.begin(), reply.bytes.end()};
  }

  // A program directory deployed against the recipe.
  void Deploy(const fs::path& program) const {
    test::WriteFile(program / "deployment.ini",
                    "[DEPLOYMENT]\nWEB_HOST=127.0.0.1:" + std::to_string(m_webPort) +
                        "\nUPDATE_HOST=127.0.0.1\nUPDATE_PORT=" + std::to_string(m_updatePort) +
                        "\n");
  }

  static test::ProcessResult Update(const fs::path& program) {
    return test::RunShell(ShellQuote(VRHTOOL_EXE) + " update " + ShellQuote(program.string()) +
                          " --no --no-launch </dev/null");
  }

  // An installation holds what its version files say: every data patch up to vrh.dat's and
  // the client code vrhc.dat names.
  static void ExpectConsistent(const fs::path& program, const std::string& output) {
    const std::string data = test::ReadFile(program / "vrh.dat");
    const std::string code = test::ReadFile(program / "vrhc.dat");
    ASSERT_EQ(data.size(), 4u) << output;
    ASSERT_EQ(code.size(), 4u) << output;
    for (int v = 1; v <= data[0]; ++v) {
      const std::string name = "vrh" + std::to_string(v) + ".ecd.txt";
      EXPECT_EQ(test::ReadFile(program / "data" / name), "content of " + name) << output;
    }
    EXPECT_GE(code[0], 1) << output;
  }

  TempDir m_site;
  uint16_t m_webPort;
  uint16_t m_updatePort;
  fs::path m_repo;
  ServeInstance m_first;
  ServeInstance m_second;
  std::unique_ptr<test::Nginx> m_nginx;
  std::map<std::string, uintmax_t> m_sizes;
};

TEST_F(ProductionRecipeTest, UpdatesGoOnThroughTheOtherInstanceWhenOneStops) {
  PublishFirstRelease();
  constexpr int kUpdates = 6;
  constexpr int kStopAfter = 2;
  for (int i = 0; i < kUpdates; ++i) {
    if (i == kStopAfter) {
      ASSERT_GT(m_first.Requests(), 0u) << "the stream balances over both instances";
      ASSERT_GT(m_second.Requests(), 0u) << "the stream balances over both instances";
      EXPECT_EQ(m_first.Stop(), 0);
    }
    const TempDir program;
    Deploy(program.path());
    const auto update = Update(program.path());
    ASSERT_EQ(update.status, 0) << "update " << i << "\n" << update.output;
    EXPECT_EQ(test::ReadFile(program / "vrh.dat"), std::string("\x01\0\0\0", 4));
    EXPECT_EQ(test::ReadFile(program / "vrhc.dat"), std::string("\x01\0\0\0", 4));
    EXPECT_EQ(test::ReadFile(program / "data/vrh1.ecd.txt"), "content of vrh1.ecd.txt");
    EXPECT_TRUE(fs::exists(program / "vrhc.ecd"));
  }
}

TEST_F(ProductionRecipeTest, APublishWhileClientsUpdateNeverAnnouncesAMissingPackage) {
  PublishFirstRelease();
  const TempDir installed;
  Deploy(installed.path());
  ASSERT_EQ(Update(installed.path()).status, 0);

  const TempDir staging;
  // Given highest first: publish must still put vrh2.ecd in place before vrh3.ecd.
  const std::string release =
      Stage(staging, {"vrh3.ecd", "vrhc2.ecd", "vrh2.ecd"}, size_t{8} << 20);
  // Installations at release 1 update over and over while release 2 is published, and a
  // prober asks what they ask as fast as it can.
  std::atomic<bool> published = false;
  std::promise<void> clientStarted;
  std::promise<void> proberStarted;
  std::vector<std::string> failures;
  std::thread clients([&] {
    for (int run = 0;; ++run) {
      const bool last = published;
      const TempDir program;
      fs::copy(installed.path(), program.path(), fs::copy_options::recursive);
      if (run == 0) clientStarted.set_value();
      const auto update = Update(program.path());
      if (update.status != 0) failures.push_back(update.output);
      ExpectConsistent(program.path(), update.output);
      if (last) return;
    }
  });
  std::string probed;
  int probes = 0;
  std::thread prober([&] {
    for (;; ++probes) {
      const bool last = published;
      probed += Probe();
      if (probes == 0) proberStarted.set_value();
      if (last) return;
    }
  });
  clientStarted.get_future().wait();
  proberStarted.get_future().wait();
  Publish(release);
  published = true;
  clients.join();
  prober.join();
  EXPECT_TRUE(failures.empty()) << failures.front();
  EXPECT_EQ(probed, "") << "in " << probes << " probes";

  const auto update = Update(installed.path());
  ASSERT_EQ(update.status, 0) << update.output;
  EXPECT_EQ(test::ReadFile(installed / "vrh.dat"), std::string("\x03\0\0\0", 4));
  EXPECT_EQ(test::ReadFile(installed / "vrhc.dat"), std::string("\x02\0\0\0", 4));
  ExpectConsistent(installed.path(), update.output);
}

// Releases with a new launcher, signed and published while launchers with the operator's key
// fetch the launcher from both sources: each gets the old launcher with its signature or the
// new one with its own, never one beside the other's signature.
TEST_F(ProductionRecipeTest, ALauncherFetchedDuringAPublishComesWithItsOwnSignature) {
  const TempDir keys;
  const auto keygen = test::RunShell(ShellQuote(VRHTOOL_EXE) + " keygen -o " +
                                     ShellQuote((keys / "operator.key").string()));
  ASSERT_EQ(keygen.status, 0) << keygen.output;
  std::smatch key;
  ASSERT_TRUE(std::regex_search(keygen.output, key, std::regex("[A-Za-z0-9+/]{43}=")))
      << keygen.output;
  const std::vector<PublicKey> trusted{PublicKey::FromText(key.str())};
  const auto publishRelease = [&](int release) {
    const TempDir staging;
    // A large data patch in the release makes publishing it take a while.
    const std::string files =
        Stage(staging, {"vrh" + std::to_string(release) + ".ecd"}, size_t{24} << 20);
    test::WriteFile(staging / "VRH.exe",
                    test::VersionNoteProgram("1.0.0." + std::to_string(release)));
    Publish("--key " + ShellQuote((keys / "operator.key").string()) + " " + files +
            ShellQuote((staging / "VRH.exe").string()));
  };
  publishRelease(1);

  std::atomic<bool> published = false;
  std::promise<void> started;
  std::vector<std::string> failures;
  std::atomic<int> fetches = 0;
  std::thread players([&] {
    for (;; ++fetches) {
      const bool last = published;
      const TempDir program;
      test::WriteFile(program / "VRH.exe", test::VersionNoteProgram("1.0.0.0"));
      Deployment deployment;
      deployment.webHost = "127.0.0.1:" + std::to_string(m_webPort);
      deployment.updateHost = "127.0.0.1";
      deployment.updatePort = m_updatePort;
      deployment.publicKeys = trusted;
      LauncherState state(program.path(), deployment);
      const DownloadSource source =
          fetches % 2 == 0 ? DownloadSource::kWebServer : DownloadSource::kUpdateServer;
      CDownloadWebFileThread download(state, "127.0.0.1", m_updatePort,
                                      {.fileName = "VRH.exe", .source = source, .announced = {}});
      RunWorkerToEnd(download);
      if (download.Failed()) {
        failures.push_back(
            (source == DownloadSource::kWebServer ? "web server: " : "update server: ") +
            download.FailureText());
      }
      if (fetches == 0) started.set_value();
      if (last) return;
    }
  });
  started.get_future().wait();
  for (int release = 2; release <= 4; ++release) {
    publishRelease(release);
    // An operator publishes one release at a time: a launcher's fetch and its one try more
    // span one publish, not two in a row.
    for (const int done = fetches; fetches < done + 2;) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  published = true;
  players.join();
  EXPECT_TRUE(failures.empty()) << failures.size() << " of " << fetches.load()
                                << " fetches failed, the first: " << failures.front();
}

// An instance stopped while it sends a package finishes sending it and then ends with status
// 0; meanwhile nginx passes new players on to the other instance.
TEST_F(ProductionRecipeTest, AnInstanceStoppedDuringATransferFinishesIt) {
  PublishFirstRelease();
  const TempDir staging;
  // Large enough that the answer waits for a reader that does not read yet.
  Publish(Stage(staging, {"vrh2.ecd"}, size_t{32} << 20));
  CStream request = protocol::BeginFrame(protocol::kFetchPackage);
  request.WriteString("vrh");
  request.WriteInt(2);
  protocol::FinishFrame(request);
  // From an address that is not the balancer's, so it needs no PROXY protocol header.
  test::TestClient transfer(static_cast<uint16_t>(std::stoi(m_first.port)), "127.0.0.2");
  ASSERT_TRUE(transfer.send(request.Bytes()));
  ASSERT_TRUE(transfer.waitForServer());

  EXPECT_NE(m_first.StartStopping().find("1 open"), std::string::npos);
  const TempDir installed;
  Deploy(installed.path());
  const auto update = Update(installed.path());
  ASSERT_EQ(update.status, 0) << update.output;
  ExpectConsistent(installed.path(), update.output);

  const auto reply = transfer.readToEnd();
  EXPECT_TRUE(reply.closed);
  EXPECT_GT(reply.bytes.size(), m_sizes["vrh2.ecd"]);
  EXPECT_EQ(m_first.Wait(), 0);
}

// Through the balancer each instance sees the player's own address: the ping answers it (the
// launcher's network notice compares it with the machine's own) and the log names it.
TEST_F(ProductionRecipeTest, TheBalancersPlayersAreSeenAsThemselves) {
  for (const char* player : {"127.0.0.2", "127.0.0.3"}) {
    test::TestClient client(m_updatePort, player);
    ASSERT_TRUE(client.send(std::vector<uint8_t>(8, 0)));
    const auto reply = client.readToEnd();
    const std::string answer(reply.bytes.begin(), reply.bytes.end());
    EXPECT_EQ(answer.substr(std::min<size_t>(answer.size(), 8)), player + std::string(1, '\0'));
  }
  const std::string logs =
      test::ReadFile(m_site / "first.log") + test::ReadFile(m_site / "second.log");
  EXPECT_NE(logs.find("update 127.0.0.2:"), std::string::npos) << logs;
  EXPECT_NE(logs.find("update 127.0.0.3:"), std::string::npos) << logs;
  EXPECT_EQ(logs.find("update 127.0.0.1:"), std::string::npos) << logs;
}

// A release withdrawn with `vrhtool withdraw` is no longer announced; the next one is published
// over it, and installations that had it, that did not, and new ones all reach the next one.
TEST_F(ProductionRecipeTest, AWithdrawnReleaseLeadsEveryInstallationToTheNext) {
  PublishFirstRelease();
  const TempDir atOne;
  Deploy(atOne.path());
  ASSERT_EQ(Update(atOne.path()).status, 0);
  const TempDir staging;
  Publish(Stage(staging, {"vrh2.ecd"}, 1024));
  const TempDir atTwo;
  Deploy(atTwo.path());
  ASSERT_EQ(Update(atTwo.path()).status, 0);
  ASSERT_EQ(test::ReadFile(atTwo / "vrh.dat"), std::string("\x02\0\0\0", 4));

  const std::string vrhtool = ShellQuote(VRHTOOL_EXE);
  const std::string repo = ShellQuote(m_repo.string());
  const auto older = test::RunShell(vrhtool + " withdraw " + repo + " vrh1.ecd");
  EXPECT_NE(older.status, 0);
  EXPECT_NE(older.output.find("only the newest can be withdrawn"), std::string::npos)
      << older.output;
  const auto withdraw = test::RunShell(vrhtool + " withdraw " + repo + " vrh2.ecd");
  ASSERT_EQ(withdraw.status, 0) << withdraw.output;
  EXPECT_EQ(LatestVersion("vrh"), 1);
  const TempDir fresh;
  Deploy(fresh.path());
  ASSERT_EQ(Update(fresh.path()).status, 0);
  EXPECT_EQ(test::ReadFile(fresh / "vrh.dat"), std::string("\x01\0\0\0", 4));

  const TempDir again;
  const auto reused =
      test::RunShell(vrhtool + " publish " + repo + " " + Stage(again, {"vrh2.ecd"}, 2048));
  EXPECT_NE(reused.status, 0);
  EXPECT_NE(reused.output.find("vrh2.ecd was withdrawn"), std::string::npos) << reused.output;
  m_sizes["vrh2.ecd"] = fs::file_size(m_repo / "vrh2.ecd");

  const TempDir next;
  Publish(Stage(next, {"vrh3.ecd"}, 1024));
  EXPECT_EQ(LatestVersion("vrh"), 3);
  for (const TempDir* program : {&atOne, &atTwo, &fresh}) {
    const auto update = Update(program->path());
    ASSERT_EQ(update.status, 0) << update.output;
    EXPECT_EQ(test::ReadFile(*program / "vrh.dat"), std::string("\x03\0\0\0", 4));
    ExpectConsistent(program->path(), update.output);
  }
}

// What an operator may leave in the repository by mistake is sent by neither nginx nor the
// update server behind it: a secret key, hidden files, a link leading out of the folder.
TEST_F(ProductionRecipeTest, NeitherServerSendsKeysHiddenFilesOrLinksLeadingOut) {
  PublishFirstRelease();
  const std::string key = std::string("VRHK\x01") + std::string(64, 'k');
  test::WriteFile(m_repo / "operator.key", key);
  test::WriteFile(m_repo / ".vrh-publish-1", "secret");
  test::WriteFile(m_site / "secret.txt", "secret");
  fs::create_symlink(m_site / "secret.txt", m_repo / "vrh7.ecd");
  fs::create_symlink(m_site / "secret.txt", m_repo / "notes.txt");

  for (const char* name : {"operator.key", ".vrh-publish-1", "vrh7.ecd", "notes.txt"}) {
    const std::string request = "GET /updates/" + std::string(name) + " HTTP/1.0\r\n\r\n";
    const auto reply = test::Exchange(
        m_webPort, std::span(reinterpret_cast<const uint8_t*>(request.data()), request.size()));
    const std::string text(reply.bytes.begin(), reply.bytes.end());
    EXPECT_TRUE(text.starts_with("HTTP/1.1 40")) << name << ": " << text.substr(0, 40);
    EXPECT_EQ(text.find("secret"), std::string::npos) << name;
    EXPECT_EQ(text.find("VRHK"), std::string::npos) << name;
  }
  EXPECT_EQ(LatestVersion("vrh"), 1);
}

// Many players behind one address (a café, a school): connections of theirs that do nothing and
// a crowd of downloads in progress do not lock the next player out of either port.
TEST_F(ProductionRecipeTest, AnAddressManyPlayersShareIsNotLockedOut) {
  PublishFirstRelease();
  const TempDir staging;
  // Large enough that an answer waits for a reader that does not read.
  Publish(Stage(staging, {"vrh2.ecd"}, size_t{32} << 20));
  std::vector<std::unique_ptr<test::TestClient>> held;
  for (int i = 0; i < 10; ++i) held.push_back(std::make_unique<test::TestClient>(m_updatePort));
  for (int i = 0; i < 4; ++i) held.push_back(std::make_unique<test::TestClient>(m_webPort));
  for (int i = 0; i < 12; ++i) {
    auto download = std::make_unique<test::TestClient>(m_webPort);
    download->send("GET /updates/vrh2.ecd HTTP/1.1\r\nHost: updates\r\n\r\n");
    ASSERT_TRUE(download->waitForServer());
    held.push_back(std::move(download));
  }
  const TempDir installed;
  Deploy(installed.path());
  const auto update = Update(installed.path());
  ASSERT_EQ(update.status, 0) << update.output;
  EXPECT_EQ(test::ReadFile(installed / "vrh.dat"), std::string("\x02\0\0\0", 4));
  ExpectConsistent(installed.path(), update.output);
}

}  // namespace
}  // namespace vrh
