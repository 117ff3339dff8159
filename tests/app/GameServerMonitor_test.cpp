#include "app/GameServerMonitor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "app/LauncherFixture.h"
#include "core/Signature.h"
#include "server/ReferenceServer.h"
#include "support/FreePort.h"

namespace vrh {
namespace {

// The labels and blink timer of the main window, as a record of calls.
class FakeLabels final : public ServerStatusLabels {
 public:
  void SetOfflineLabelVisible(bool visible) override {
    calls.push_back(visible ? "offline shown" : "offline hidden");
  }
  void SetBlinkTimerEnabled(bool enabled) override {
    calls.push_back(enabled ? "blink on" : "blink off");
  }
  void StartRecheckTimer() override { calls.push_back("recheck timer started"); }
  void ShowPlayersOnline(const std::string& count) override { calls.push_back("players " + count); }

  std::vector<std::string> calls;
};

constexpr const char* kPublishedHost = "127.0.0.2";
constexpr const char* kFallbackHost = "127.0.0.3";

// A reference server on one loopback address serving the game status and the web folder, a
// program directory whose update host is 127.0.0.1 and whose game port is the server's, and the
// monitor on them. The server's game port on the other loopback addresses is closed.
class MonitorRig {
 public:
  explicit MonitorRig(const std::string& serverHost, int32_t players = 7) {
    server::ServerOptions options;
    options.repoDir = webRepo.path();
    options.bindAddress = serverHost;
    options.updatePort = 0;
    options.gamePort = 0;
    options.httpPort = 0;
    options.game.playersOnline = players;
    options.log = [this](std::string_view line) {
      const std::lock_guard lock(m_mutex);
      if (line.starts_with("http ")) m_webRequests.emplace_back(line);
    };
    m_server.emplace(options);
    m_server->Start();
    Deployment deployment = test::TestDeployment();
    deployment.webHost = serverHost + ":" + std::to_string(m_server->HttpPort());
    deployment.updateHost = "127.0.0.1";
    deployment.gamePort = m_server->GamePort();
    deployment.fallbackAddress = kFallbackHost;
    program.emplace(deployment);
    monitor.emplace(program->Start(), labels);
  }

  void Publish(const std::string& body) { test::WriteFile(webRepo / kServerAddressFile, body); }
  std::vector<std::string> WebRequests() {
    const std::lock_guard lock(m_mutex);
    return m_webRequests;
  }
  // How many web requests were logged, once there are count (the server logs a request after it
  // has answered it, so the launcher may have gone on already) or a few seconds have passed.
  size_t WebRequestCount(size_t count) {
    const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (WebRequests().size() < count && std::chrono::steady_clock::now() < bound) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return WebRequests().size();
  }
  const LauncherState& State() const { return program->state; }
  const PlayStatus& Play() { return program->launcher->Play(); }

  test::TempDir webRepo;
  std::optional<test::ProgramDirFixture> program;
  FakeLabels labels;
  std::optional<GameServerMonitor> monitor;

 private:
  std::mutex m_mutex;
  std::vector<std::string> m_webRequests;
  std::optional<server::ReferenceServer> m_server;
};

void ExpectOnline(MonitorRig& rig, const std::string& players) {
  EXPECT_TRUE(rig.Play().IsOnline());
  EXPECT_TRUE(rig.monitor->OnlineLabelsVisible());
  EXPECT_EQ(rig.monitor->PlayersText(), players);
  EXPECT_FALSE(rig.monitor->BlinkRunning());
  EXPECT_FALSE(rig.monitor->OfflineLabelVisible());
}

TEST(GameServerMonitorTest, StartsCheckingWithTheBlinkRunningAndPlayGameBlocked) {
  MonitorRig rig("127.0.0.1");
  EXPECT_FALSE(rig.Play().IsOnline());
  EXPECT_TRUE(rig.monitor->BlinkRunning());
  EXPECT_FALSE(rig.monitor->OfflineLabelVisible());
  EXPECT_FALSE(rig.monitor->OnlineLabelsVisible());
}

TEST(GameServerMonitorTest, FirstAddressAnswersWithoutAnyWebRequest) {
  MonitorRig rig("127.0.0.1");
  rig.Publish(kPublishedHost);
  rig.monitor->Check();
  ExpectOnline(rig, "7");
  EXPECT_EQ(rig.State().GameHost, "127.0.0.1");
  EXPECT_TRUE(rig.WebRequests().empty());
  EXPECT_EQ(rig.labels.calls,
            (std::vector<std::string>{"blink off", "offline hidden", "blink on", "players 7",
                                      "blink off", "offline hidden"}));
  // The window kept handling its events during the wait.
  EXPECT_GT(rig.program->view.pendingEventCalls, 0);
}

TEST(GameServerMonitorTest, PublishedAddressIsTrimmedAndTheFallbackNeverUsed) {
  MonitorRig rig(kPublishedHost);
  rig.Publish(std::string(" \t") + kPublishedHost + " \r\n");
  rig.monitor->Check();
  ExpectOnline(rig, "7");
  EXPECT_EQ(rig.State().GameHost, kPublishedHost);
  ASSERT_EQ(rig.WebRequests().size(), 1u);
  EXPECT_NE(rig.WebRequests()[0].find("/updates/VRH_SERVER_ADDRESS.TXT"), std::string::npos);
}

// With a key, the published address is used only as the operator signed it. The server
// answers at the published text either way, so only the check keeps a forged one from use.
TEST(GameServerMonitorTest, WithAKeyOnlyASignedPublishedAddressIsUsed) {
  const SecretKey key = SecretKey::Generate();
  const auto signatureOf = [&key](const std::string& text) {
    SignedMessage message(kServerAddressFile);
    message.Update(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
    const std::vector<uint8_t> signature = message.Sign(key);
    return std::string(signature.begin(), signature.end());
  };
  for (const std::string& signedText : {std::string(kPublishedHost), std::string("127.0.0.5")}) {
    SCOPED_TRACE(signedText);
    MonitorRig rig(kPublishedHost);
    rig.Publish(kPublishedHost);
    test::WriteFile(rig.webRepo / (std::string(kServerAddressFile) + ".sig"), signatureOf(signedText));
    rig.program->state.deployment.publicKeys = {key.Public()};
    rig.monitor->Check();
    if (signedText == kPublishedHost) {
      ExpectOnline(rig, "7");
      EXPECT_EQ(rig.State().GameHost, kPublishedHost);
    } else {
      EXPECT_FALSE(rig.Play().IsOnline());
      EXPECT_EQ(rig.State().GameHost, kFallbackHost);
      EXPECT_NE(rig.State().RefusedDownload.find("does not match VRH_SERVER_ADDRESS.TXT"),
                std::string::npos)
          << rig.State().RefusedDownload;
    }
  }
}

TEST(GameServerMonitorTest, FallbackAnswersWhenNoAddressIsPublished) {
  MonitorRig rig(kFallbackHost);
  rig.monitor->Check();
  ExpectOnline(rig, "7");
  EXPECT_EQ(rig.State().GameHost, kFallbackHost);
}

TEST(GameServerMonitorTest, AllThreeFailingLeavesTheLauncherOfflineAndBlinking) {
  MonitorRig rig(kPublishedHost);
  rig.monitor->Check();
  EXPECT_EQ(rig.Play().first, PlayStatus::Offline().first);
  EXPECT_EQ(rig.Play().second, PlayStatus::Offline().second);
  EXPECT_TRUE(rig.monitor->BlinkRunning());
  EXPECT_FALSE(rig.monitor->OnlineLabelsVisible());
  EXPECT_EQ(rig.State().GameHost, kFallbackHost);
  EXPECT_EQ(rig.State().UpdateHost, "127.0.0.1");  // the update server's host stays
  EXPECT_EQ(std::count(rig.labels.calls.begin(), rig.labels.calls.end(), "blink on"), 3);
  rig.labels.calls.clear();
  rig.monitor->BlinkTick();
  EXPECT_TRUE(rig.monitor->OfflineLabelVisible());
  rig.monitor->BlinkTick();
  EXPECT_FALSE(rig.monitor->OfflineLabelVisible());
  EXPECT_EQ(rig.labels.calls, (std::vector<std::string>{"offline shown", "offline hidden"}));
}

// Started while the game server is down (nothing listens on its port), the launcher asks again
// at each tick of the recheck timer: from the first address, then the published one fetched
// afresh, then the fallback, with the blink left running and no second error report; once the
// server is up, the first address answers and the launcher is online.
TEST(GameServerMonitorTest, AnOfflineServerIsAskedAgainInTheSameOrderUntilItAnswers) {
  MonitorRig rig("127.0.0.1");
  test::ProgramDirFixture& program = *rig.program;
  const int gamePort = program.state.deployment.gamePort;
  program.state.deployment.gamePort = test::FreePort();
  test::WriteFile(program.dir / "Log" / "betaErrorLog.out", std::string(100, 'x'));
  rig.monitor->Check();
  EXPECT_FALSE(rig.Play().IsOnline());
  EXPECT_EQ(rig.labels.calls.back(), "recheck timer started");
  EXPECT_EQ(program.view.calls, std::vector<std::string>{"ShowErrorReport"});
  EXPECT_EQ(rig.WebRequestCount(1), 1u);

  rig.labels.calls.clear();
  rig.monitor->RecheckTick();
  EXPECT_FALSE(rig.Play().IsOnline());
  EXPECT_TRUE(rig.monitor->BlinkRunning());
  EXPECT_EQ(rig.State().GameHost, kFallbackHost);
  EXPECT_EQ(rig.WebRequestCount(2), 2u);
  EXPECT_EQ(rig.labels.calls, std::vector<std::string>{"recheck timer started"});

  program.state.deployment.gamePort = gamePort;
  rig.labels.calls.clear();
  rig.monitor->RecheckTick();
  ExpectOnline(rig, "7");
  EXPECT_EQ(rig.State().GameHost, "127.0.0.1");
  EXPECT_EQ(rig.labels.calls,
            (std::vector<std::string>{"players 7", "blink off", "offline hidden"}));
  EXPECT_EQ(program.view.calls, std::vector<std::string>{"ShowErrorReport"});
}

TEST(GameServerMonitorTest, CountsBelowFiveAreRaisedByOne) {
  const std::pair<int32_t, std::string> cases[] = {{0, "1"}, {4, "5"}, {5, "5"}, {12, "12"}};
  for (const auto& [reported, shown] : cases) {
    SCOPED_TRACE(reported);
    MonitorRig rig("127.0.0.1", reported);
    rig.monitor->Check();
    ExpectOnline(rig, shown);
    EXPECT_EQ(rig.State().PlayersOnline, std::stoi(shown));
  }
}

TEST(GameServerMonitorTest, OfflineTooLongAsksForTheSlowServerNotice) {
  struct Case {
    const char* option;  // OPTIONS/DISABLE_TCP_UDP_2, if set
    bool checkFirst;     // the server was found online before the 30 seconds
    bool asked;
  };
  const Case cases[] = {
      {nullptr, false, true},
      {"true", false, true},
      {"TRUE", false, false},
      {nullptr, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.option ? c.option : "-") + (c.checkFirst ? " online" : ""));
    MonitorRig rig("127.0.0.1");
    if (c.option) rig.program->SetSetting("OPTIONS", "DISABLE_TCP_UDP_2", c.option);
    if (c.checkFirst) rig.monitor->Check();
    rig.program->view.calls.clear();
    rig.program->view.noticeChecked = {true};
    rig.monitor->OfflineTooLongTick();
    const std::vector<std::string> asked{"ShowNetworkNotice(slow server)"};
    EXPECT_EQ(rig.program->view.calls, c.asked ? asked : std::vector<std::string>{});
    if (c.asked) {
      EXPECT_EQ(rig.program->Setting("OPTIONS", "DISABLE_TCP_UDP_2"), "TRUE");
    }
  }
}

TEST(GameServerMonitorTest, OffersTheErrorReportAtTheEndOfTheCheckOnlineOrNot) {
  for (const char* host : {"127.0.0.1", kPublishedHost}) {
    SCOPED_TRACE(host);
    MonitorRig rig(host);
    test::WriteFile(rig.program->dir / "Log" / "betaErrorLog.out", std::string(100, 'x'));
    rig.monitor->Check();
    EXPECT_EQ(rig.program->view.calls.back(), "ShowErrorReport");
  }
}

}  // namespace
}  // namespace vrh
