#include "ui/qt/TfrmMain.h"

#include <QTest>
#include <QTimer>
#include <QWebEngineView>

#include <atomic>
#include <climits>
#include <filesystem>
#include <fstream>
#include <thread>

#include "app/ClientCode.h"
#include "app/DownloadDisplay.h"
#include "app/GameLaunch.h"
#include "app/Launcher.h"
#include "app/SkinLayout.h"
#include "core/LauncherState.h"
#include "platform/TestPrograms.h"
#include "server/ReferenceServer.h"
#include "support/ChildProcess.h"
#include "support/FreePort.h"
#include "support/ScriptedPeer.h"
#include "ui/LocalServer.h"
#include "ui/WindowFixture.h"

namespace vrh::ui {
namespace {

using namespace std::chrono_literals;

class DownloadPanelTest : public test::WindowFixture {
 protected:
  DownloadDisplay display{window, window};
};

TEST_F(DownloadPanelTest, StartShowsTheHeadingTheCountsTheLinesAndAnEmptyBar) {
  display.StartDownloadDisplay(3, "Downloading latest client code", "Source: web");

  for (const char* shown :
       {"imgStatus", "lblDownloadingUpdate", "lblCurrentUpdate", "lblOf", "lblNumUpdates",
        "lblHelp2", "lblHelp3", "imgDownloadBarBg", "imgDownloadBar", "lblPercentFinished"}) {
    EXPECT_TRUE(Visible(shown)) << shown;
  }
  EXPECT_EQ(TextOf("lblDownloadingUpdate"), "Downloading Update ");
  EXPECT_EQ(TextOf("lblCurrentUpdate"), "1");
  EXPECT_EQ(TextOf("lblNumUpdates"), "3");
  EXPECT_EQ(TextOf("lblHelp1"), "");
  EXPECT_EQ(TextOf("lblHelp2"), "Downloading latest client code");
  EXPECT_EQ(TextOf("lblHelp3"), "Source: web");
  EXPECT_EQ(TextOf("lblHelp4"), "");
  EXPECT_EQ(TextOf("lblPercentFinished"), "0%");
  // The bar keeps its width until the first progress; the percentage lies over the bar.
  EXPECT_EQ(Child("imgDownloadBar")->width(), 15);
  EXPECT_EQ(window.childAt(QPoint(220, 266)), Child("lblPercentFinished"));
}

TEST_F(DownloadPanelTest, TheBarAndThePercentageFollowTheCounts) {
  struct Case {
    int32_t received;
    int32_t total;
    int width;
    const char* percent;
  };
  const Case cases[] = {
      {2, 0, 600, "200%"},           {150000, 300000, 150, "50%"}, {299999, 300000, 299, "99%"},
      {300000, 300000, 300, "100%"}, {0, 300000, 0, "0%"},
  };
  display.StartDownloadDisplay(1, "title", "source");
  for (const Case& c : cases) {
    display.ShowDownloadProgress(c.received, c.total, NegativeTotal::kAsIs);
    EXPECT_EQ(Child("imgDownloadBar")->width(), c.width) << c.received << " of " << c.total;
    EXPECT_EQ(TextOf("lblPercentFinished"), c.percent) << c.received << " of " << c.total;
  }
}

TEST_F(DownloadPanelTest, AHugeCountWithoutATotalIsDrawnWithinWhatAWidgetCanHold) {
  display.StartDownloadDisplay(1, "title", "source");
  display.ShowDownloadProgress(INT32_MAX, 0, NegativeTotal::kAsOne);

  EXPECT_EQ(Child("imgDownloadBar")->width(), QWIDGETSIZE_MAX);
  EXPECT_EQ(TextOf("lblPercentFinished"), "214748364700%");
  EXPECT_FALSE(window.grab().isNull());
}

TEST_F(DownloadPanelTest, AClosingTextStaysHalfASecondThenTheProgressPartsGo) {
  display.StartDownloadDisplay(2, "title", "source");
  display.EndDownloadDisplay("Failed To Download");

  EXPECT_EQ(clock.sleeps, std::vector{500ms});
  EXPECT_TRUE(Visible("imgStatus"));
  EXPECT_TRUE(Visible("lblHelp1"));
  EXPECT_EQ(TextOf("lblHelp1"), "Failed To Download");
  for (const char* gone :
       {"lblHelp2", "lblHelp3", "lblHelp4", "lblDownloadingUpdate", "lblCurrentUpdate", "lblOf",
        "lblNumUpdates", "imgDownloadBarBg", "imgDownloadBar", "lblPercentFinished"}) {
    EXPECT_FALSE(Visible(gone)) << gone;
  }
}

TEST_F(DownloadPanelTest, AnEmptyClosingTextReadsDownloadCompleteAtOnce) {
  display.StartDownloadDisplay(1, "title", "source");
  display.EndDownloadDisplay("");

  EXPECT_TRUE(clock.sleeps.empty());
  EXPECT_EQ(TextOf("lblHelp1"), "Download Complete");
  EXPECT_TRUE(Visible("lblHelp1"));
  EXPECT_FALSE(Visible("lblDownloadingUpdate"));
}

}  // namespace
}  // namespace vrh::ui

namespace vrh::ui {
namespace {

// The window attached to a launcher started on its program directory.
using FirstFrameTest = test::WindowFixture;

// The icon is not part of the window's first frame: it is read once that frame is shown.
TEST_F(FirstFrameTest, TheWindowIconIsReadOnceTheFirstFrameIsShown) {
  std::filesystem::create_directories(dir / "skin");
  std::filesystem::copy_file(std::filesystem::path(VRH_ASSETS_DIR) / "skin" / "icon.png",
                             dir / "skin" / "icon.png");
  EXPECT_TRUE(window.windowIcon().isNull());
  window.show();
  EXPECT_TRUE(QTest::qWaitFor([&] { return !window.windowIcon().isNull(); }, 10000));
  EXPECT_EQ(window.windowIcon().availableSizes(), QList<QSize>{QSize(256, 256)});
}

using WorkerWaitTest = test::WindowFixture;

// The wait between two redraws of a download: it handles the window's events and ends when the
// worker's thread says it is done, long before its limit (an hour here: a missed wake-up hangs).
TEST_F(WorkerWaitTest, TheWindowHandlesItsEventsUntilTheWorkerIsDone) {
  DoneSignal done;
  std::thread worker;
  bool handled = false;
  QTimer::singleShot(0, [&] {
    handled = true;
    worker = std::thread([&done] { done.Fire(); });
  });
  window.WaitUntilDone(1h, done);
  worker.join();
  EXPECT_TRUE(handled);
  window.WaitUntilDone(1h, done);  // done already: returns at once
  EXPECT_TRUE(clock.sleeps.empty());
}

class SkinTest : public test::WindowFixture {
 protected:
  static Deployment WebDeployment() {
    Deployment deployment;
    deployment.webHost = "www.example.test";
    return deployment;
  }

  SkinTest() { window.Attach(launcher); }

  // The help lines as the launcher's behaviour words them, for checking the wiring.
  static std::array<std::string, 4> Help(const HelpLines& lines) { return lines; }
  static std::array<std::string, 4> Help(const SkinHover& hover) { return *hover.help; }

  std::array<std::string, 4> HelpShown() {
    std::array<std::string, 4> lines;
    for (int i = 0; i < 4; ++i) {
      const std::string name = "lblHelp" + std::to_string(i + 1);
      lines[i] = Visible(name.c_str()) ? TextOf(name.c_str()) : "<hidden>";
    }
    return lines;
  }
  std::vector<std::string> HoverImagesShown() {
    std::vector<std::string> shown;
    for (const layout::Button& button : layout::kButtons) {
      if (Visible(button.hover)) shown.push_back(button.hover);
    }
    return shown;
  }

  QPoint Centre(const char* name) { return Child(name)->geometry().center(); }

  LauncherState state{dir.path(), WebDeployment()};
  Launcher launcher{state, window};
};

TEST_F(SkinTest, HoveringAButtonShowsItsHighlightItsHelpAndTheHand) {
  MoveTo(Centre("btnExit"));

  EXPECT_EQ(HoverImagesShown(), std::vector<std::string>{"img_moExit"});
  EXPECT_TRUE(Visible("imgStatus"));
  EXPECT_EQ(HelpShown(), Help(HelpTexts(LauncherButton::kExit)));
  EXPECT_EQ(window.cursor().shape(), Qt::PointingHandCursor);

  MoveTo(QPoint(400, 330));

  EXPECT_TRUE(HoverImagesShown().empty());
  EXPECT_FALSE(Visible("imgStatus"));
  EXPECT_EQ(HelpShown(),
            (std::array<std::string, 4>{"<hidden>", "<hidden>", "<hidden>", "<hidden>"}));
  EXPECT_EQ(window.cursor().shape(), Qt::ArrowCursor);
}

TEST_F(SkinTest, PlayGameHelpFollowsThePlayStatus) {
  for (const PlayStatus& play : {PlayStatus::Offline(), PlayStatus::Online()}) {
    launcher.Play() = play;
    MoveTo(Centre("btnPlayGame"));
    EXPECT_EQ(HelpShown(), Help(HoverOver(LauncherButton::kPlayGame, false, play)));
  }
}

// A disabled button gets no pointer moves: its highlight and help must not stay behind.
TEST_F(SkinTest, DisablingPlayGameUnderThePointerTakesItsHighlightAndHelp) {
  launcher.Play() = PlayStatus::Online();
  MoveTo(Centre("btnPlayGame"));
  ASSERT_TRUE(Visible("img_moPlayGame"));
  window.SetBusyCursor();

  window.SetPlayGameEnabled(false);
  MoveTo(Centre("btnPlayGame"));

  EXPECT_TRUE(HoverImagesShown().empty());
  EXPECT_FALSE(Visible("imgStatus"));
  EXPECT_EQ(HelpShown(),
            (std::array<std::string, 4>{"<hidden>", "<hidden>", "<hidden>", "<hidden>"}));
  EXPECT_EQ(window.cursor().shape(), Qt::WaitCursor);
}

TEST_F(SkinTest, DuringADownloadHoveringLeavesTheProgressAloneAndLeavingKeepsThePanel) {
  launcher.Display().StartDownloadDisplay(2, "title", "source");
  launcher.Display().ShowDownloadProgress(150, 300, NegativeTotal::kAsIs);

  MoveTo(Centre("btnGameForum"));
  EXPECT_EQ(HoverImagesShown(), std::vector<std::string>{"img_moGameForum"});
  EXPECT_EQ(window.cursor().shape(), Qt::PointingHandCursor);
  MoveTo(QPoint(400, 330));

  EXPECT_TRUE(HoverImagesShown().empty());
  EXPECT_EQ(HelpShown(), (std::array<std::string, 4>{"", "title", "source", "<hidden>"}));
  for (const char* kept : {"imgStatus", "lblDownloadingUpdate", "lblCurrentUpdate", "lblOf",
                           "lblNumUpdates", "imgDownloadBar", "lblPercentFinished"}) {
    EXPECT_TRUE(Visible(kept)) << kept;
  }
  EXPECT_EQ(TextOf("lblPercentFinished"), "50%");
}

TEST_F(SkinTest, TheHighlightOutsideItsButtonHidesItself) {
  // Play Game's highlight reaches 5 pixels above the button; those pixels are the highlight's.
  MoveTo(Centre("btnPlayGame"));
  ASSERT_TRUE(Visible("img_moPlayGame"));
  const QPoint above(100, 405);
  ASSERT_EQ(window.childAt(above), Child("img_moPlayGame"));

  MoveTo(above);

  EXPECT_TRUE(HoverImagesShown().empty());
  EXPECT_FALSE(Visible("imgStatus"));
}

TEST_F(SkinTest, SixHighlightsShowUntilTheFirstMove) {
  EXPECT_EQ(
      HoverImagesShown(),
      (std::vector<std::string>{"img_moLiveChat", "img_moAccountSignup", "img_moRegisterAccount",
                                "img_moGameForum", "img_moProblems", "img_moClans"}));
  MoveTo(QPoint(400, 330));
  EXPECT_TRUE(HoverImagesShown().empty());
}

TEST_F(SkinTest, TheAccountHelpLabelsTurnRedTogetherAndBackToLime) {
  const auto colours = [this] {
    std::vector<QColor> shown;
    for (const char* name : {"lblForgot1", "lblForgot2", "lblForgot3"}) {
      shown.push_back(Child(name)->palette().color(QPalette::WindowText));
    }
    return shown;
  };
  const QColor red(255, 0, 0);
  const QColor lime(0, 255, 0);
  EXPECT_EQ(colours(), std::vector({lime, lime, lime}));

  Enter("lblForgot2");
  EXPECT_EQ(colours(), std::vector({red, red, red}));
  Leave("lblForgot2");
  EXPECT_EQ(colours(), std::vector({lime, lime, lime}));
}

TEST_F(SkinTest, TheExitHighlightFollowsThePointerInAndOut) {
  Enter("btnExit");
  EXPECT_TRUE(Visible("img_moExit"));
  Leave("btnExit");
  EXPECT_FALSE(Visible("img_moExit"));
}

TEST_F(SkinTest, LinksOpenTheWebServersPagesExitEndsAtOnce) {
  for (const char* link : {"btnAccountSignup", "btnRegisterAccount", "btnViewWebsite",
                           "btnGameForum", "btnClans", "img_moClans", "lblForgot1"}) {
    Child(link)->show();
    Click(link);
  }
  EXPECT_EQ(opener.opened, (std::vector<std::string>{
                               "http://www.example.test/newaccount.html",
                               "http://www.example.test/registration.html",
                               "http://www.example.test",
                               "http://www.example.test/betaforum/index.php",
                               "http://www.example.test/clanmanagement.html",
                               "http://www.example.test/clanmanagement.html",
                               "http://www.example.test/accountinfo.html",
                           }));

  // Every Live Chat click opens a fresh chat window on the web server's chat page.
  std::vector<QUrl> chatPages;
  for (int click = 0; click < 2; ++click) {
    boxes.dialogAnswers.push_back([&](QDialog& chat) {
      chatPages.push_back(chat.findChild<QWebEngineView*>("wbChat")->page()->requestedUrl());
      return int{QDialog::Rejected};
    });
    Click(click == 0 ? "btnLiveChat" : "img_moLiveChat");
  }
  EXPECT_EQ(chatPages, std::vector<QUrl>(2, QUrl("http://www.example.test/vrhchat/phpMyChat.php3")));
  EXPECT_TRUE(window.findChildren<QWidget*>("TfrmChat").empty());
  Click("btnProblems");
  EXPECT_EQ(boxes.dialogs, (std::vector<std::string>{"TfrmChat", "TfrmChat", "TfrmProblems"}));
  EXPECT_TRUE(window.isVisible());

  EXPECT_TRUE(exits.empty());
  Click("btnExit");
  EXPECT_EQ(exits, std::vector{0});
}

}  // namespace
}  // namespace vrh::ui

namespace vrh::ui {
namespace {

// A web server that takes each request and holds it unanswered until the client goes.
class HeldWebServer {
 public:
  HeldWebServer()
      : m_peer([this](vrh::test::PeerConnection& connection) {
          connection.receiveHttpHead();
          m_requested = true;
          connection.waitForClientClose();
        }) {}
  uint16_t Port() const { return m_peer.port(); }
  bool Requested() const { return m_requested; }

 private:
  std::atomic<bool> m_requested{false};
  vrh::test::ScriptedPeer m_peer;
};

// The whole window as a player drives it: the event loop, the game server's check, Play Game,
// and a download during which the player clicks Play Game again and closes the window.
class ReentryTest : public test::WindowFixture {
 protected:
  ReentryTest() {
    vrh::test::WriteFile(patch / "data/patch1.txt", "patch 1");
    vrh::test::WriteFile(repo / "vrh1.ecd", vrh::test::ClientCodePackage(patch.path(), ""));
    server.Start();
    deployment.webHost = "127.0.0.1:" + std::to_string(web.Port());
    deployment.updatePort = server.UpdatePort();
    deployment.gamePort = server.GamePort();
  }

  vrh::test::TempDir repo;
  vrh::test::TempDir patch;
  HeldWebServer web;
  server::ReferenceServer server{test::LocalServerOptions(repo.path(), 12)};
  Deployment deployment;
};

// A close (the close box; SIGTERM and Ctrl-C close the window the same way) during the download
// takes the window away at once and stops the download: the event loop ends without the patch
// installed and without the game started, while the web server still holds the request.
TEST_F(ReentryTest, ACloseDuringADownloadEndsTheLauncherAtOnceAndAReclickStartsNoSecondRun) {
  LauncherState state(dir.path(), deployment);
  Launcher launcher(state, window);
  int gameStarts = 0;
  launcher.gameStarter = [&](Launcher&) {
    ++gameStarts;
    return true;
  };
  bool hiddenAtOnce = false;
  QTimer player;
  int step = 0;
  QObject::connect(&player, &QTimer::timeout, [&] {
    if (step == 0 && !Child("lblPeopleOnline")->isHidden()) {
      ++step;
      Click("btnPlayGame");
    } else if (step == 1 && web.Requested()) {
      ++step;
      Click("btnPlayGame");
      window.close();
      hiddenAtOnce = !window.isVisible();
    }
  });
  player.start(1);

  window.RunEventLoop(launcher);

  EXPECT_EQ(step, 2);
  EXPECT_TRUE(hiddenAtOnce);
  EXPECT_EQ(TextOf("lblPeopleOnline"), "12");
  EXPECT_EQ(gameStarts, 0);
  EXPECT_FALSE(std::filesystem::exists(dir / "data/patch1.txt"));
  EXPECT_EQ(vrh::test::ReadFile(dir / "vrh.dat"), std::string(4, '\0'));
  EXPECT_TRUE(exits.empty());
  EXPECT_FALSE(window.isVisible());
}

}  // namespace
}  // namespace vrh::ui

namespace vrh::ui {
namespace {

// A launcher's deployment whose game server and web server are on 127.0.0.1, neither up.
class ServerCheckTest : public test::WindowFixture {
 protected:
  ServerCheckTest() {
    deployment.webHost = "127.0.0.1:" + std::to_string(vrh::test::FreePort());
    deployment.updateHost = "127.0.0.1";
    deployment.fallbackAddress = "127.0.0.1";
    deployment.gamePort = vrh::test::FreePort();
  }

  QTimer* RecheckTimer() { return window.findChild<QTimer*>("tmrRecheckGameServer"); }

  Deployment deployment;
};

// The error report the first check offers is open when the window is closed: the report closes
// with it and the launcher's event loop ends, not waiting for the player.
TEST_F(ServerCheckTest, ACloseWhileADialogIsOpenClosesTheDialogAndEndsTheLauncher) {
  vrh::test::WriteFile(dir / "Log" / "betaErrorLog.out", std::string(100, 'x'));
  LauncherState state(dir.path(), deployment);
  Launcher launcher(state, window);
  bool dialogClosedByTheClose = false;
  boxes.dialogAnswers.push_back([&](QDialog& report) {
    QTimer::singleShot(0, &window, [&] { window.close(); });
    // Only if the close left the report open: as the player would, later.
    QTimer::singleShot(vrh::test::ChildProcess::kGuard, &report, [&report] { report.reject(); });
    const int result = report.exec();
    dialogClosedByTheClose = !window.isVisible() && !report.isVisible();
    return result;
  });

  window.RunEventLoop(launcher);

  EXPECT_EQ(boxes.dialogs, std::vector<std::string>{"TfrmSendErrorReport"});
  EXPECT_TRUE(dialogClosedByTheClose);
  EXPECT_FALSE(window.isVisible());
}

// Started while the game server is down, the window asks again when its recheck timer fires
// (made to fire at once here); once the server answers, the players are shown, the blink stops
// and Play Game acts.
TEST_F(ServerCheckTest, AGameServerThatComesUpIsFoundByTheRecheckAndPlayGameActs) {
  vrh::test::TempDir repo;
  server::ReferenceServer server{test::LocalServerOptions(repo.path(), 12)};
  server.Start();
  LauncherState state(dir.path(), deployment);
  Launcher launcher(state, window);
  bool offlineFirst = false;
  QObject::connect(&window, &TfrmMain::ServerCheckDone, [&] {
    offlineFirst = !launcher.Play().IsOnline() && RecheckTimer()->isActive();
    EXPECT_EQ(RecheckTimer()->interval(), kRecheckInterval.count());
    state.deployment.gamePort = server.GamePort();
    RecheckTimer()->start(0);
  });
  QTimer player;
  QObject::connect(&player, &QTimer::timeout, [&] {
    if (Child("lblPeopleOnline")->isHidden()) return;
    Click("btnPlayGame");
    window.close();
  });
  player.start(1);

  window.RunEventLoop(launcher);

  EXPECT_TRUE(offlineFirst);
  EXPECT_EQ(TextOf("lblPeopleOnline"), "12");
  EXPECT_FALSE(Visible("lblGameServerOffline"));
  EXPECT_FALSE(Child("btnPlayGame")->isEnabled());
}

// Exit during the Java check: the runtime and what it started end before the launcher does.
TEST_F(ServerCheckTest, ExitDuringTheJavaCheckEndsTheRuntimeFirst) {
  vrh::test::TempDir bin;
  vrh::test::WriteScript(bin / "java",
                         "/bin/sleep 100000 &\n"
                         "echo $$ $! > \"${0%/*}/starts\"\n"
                         "wait\n");
  const vrh::test::ScopedPath path(bin.path().string());
  LauncherState state(dir.path(), deployment);
  Launcher launcher(state, window);
  window.Attach(launcher);
  launcher.javaVersionTimeLimit = vrh::test::ChildProcess::kGuard;
  int shell = 0;
  int sleeper = 0;
  QTimer player;
  QObject::connect(&player, &QTimer::timeout, [&] {
    std::ifstream(bin / "starts") >> shell >> sleeper;
    if (sleeper == 0 || !exits.empty()) return;
    Click("btnExit");
  });
  player.start(1);

  EXPECT_THROW(LaunchGame(launcher), LauncherClosing);

  EXPECT_EQ(exits, std::vector{0});
  EXPECT_TRUE(vrh::test::ProcessEnds(shell));
  EXPECT_TRUE(vrh::test::ProcessEnds(sleeper));
  EXPECT_TRUE(boxes.shown.empty());
}

}  // namespace
}  // namespace vrh::ui
