/*
 * Checks where each main-window button click leads, going by the call record of the fixture's fake
 * view. It covers the calls each LauncherButton makes and their order, the banner the chat window
 * gets, the online Play Game path, the shut-down after the troubleshooting window's OK, and which
 * buttons are taken while another handler is busy. Each test starts the launcher through
 * ProgramDirFixture and compares the view's recorded calls.
 */
#include "app/ButtonRouting.h"

#include <gtest/gtest.h>

#include "app/LauncherFixture.h"
#include "app/Troubleshooting.h"
#include "app/WebWindows.h"

namespace vrh {
namespace {

using B = LauncherButton;

class ButtonRoutingTest : public testing::Test, public test::ProgramDirFixture {
 protected:
  // Start brings the launcher up, so launcher, state and view are ready before any test body runs.
  ButtonRoutingTest() { Start(); }
};

TEST_F(ButtonRoutingTest, EachButtonDoesWhatItsRouteSays) {
  struct Case {
    LauncherButton button;
    std::vector<std::string> calls;
  };
  // Every expected address is built from the deployment's web host, so the cases follow whatever
  // host the fixture's deployment names.
  const std::string web = "http://" + state.deployment.webHost;
  const Case cases[] = {
      {B::kLiveChat, {"ShowLiveChat(" + web + "/vrhchat/phpMyChat.php3)"}},
      {B::kAccountSignup, {"PlayClickSound", "OpenDocument(" + web + "/newaccount.html)"}},
      {B::kRegisterAccount, {"PlayClickSound", "OpenDocument(" + web + "/registration.html)"}},
      {B::kViewWebsite, {"PlayClickSound", "OpenDocument(" + web + ")"}},
      {B::kGameForum, {"PlayClickSound", "OpenDocument(" + web + "/betaforum/index.php)"}},
      {B::kProblems, {"ShowProblemsWindow -> Cancel"}},
      {B::kClans, {"PlayClickSound", "OpenDocument(" + web + "/clanmanagement.html)"}},
      // Offline: Play Game does nothing.
      {B::kPlayGame, {}},
      {B::kExit, {"PlayClickSound", "ExitNow(0)"}},
  };
  for (const Case& c : cases) {
    // The trace names a case by its button's index plus one, so a failing case can be told apart.
    SCOPED_TRACE(IndexOf(c.button) + 1);
    // Clearing before each click keeps one case's calls out of the next case's record.
    view.calls.clear();
    ButtonClick(*launcher, view, c.button);
    EXPECT_EQ(view.calls, c.calls);
  }
  view.calls.clear();
  // lblForgotClick is not among the table's buttons, so it is called directly with the window and
  // the deployment.
  lblForgotClick(launcher->Window(), launcher->State().deployment);
  EXPECT_EQ(view.calls, (std::vector<std::string>{"PlayClickSound",
                                                  "OpenDocument(" + web + "/accountinfo.html)"}));
}

TEST_F(ButtonRoutingTest, TheChatWindowGetsTheDeploymentsBanner) {
  ButtonClick(*launcher, view, B::kLiveChat);
  EXPECT_EQ(view.chatBanner, AdvertisementHtml(state.ProgramDir, state.deployment));
}

TEST_F(ButtonRoutingTest, PlayGameOnlineStartsTheUpdate) {
  // The fixture starts offline, where Play Game does nothing; an online play status sends the
  // click through the update start.
  launcher->Play() = PlayStatus::Online();
  ButtonClick(*launcher, view, B::kPlayGame);
  EXPECT_EQ(view.calls, (std::vector<std::string>{"SetBusyCursor", "SetPlayGameEnabled(false)",
                                                  "PlayClickSound", "StartUpdateTimer"}));
}

// A step that needs a restart closes the troubleshooting window with OK; the player is told and
// the launcher shuts down. Any other close changes nothing.
TEST_F(ButtonRoutingTest, ProblemsShutsTheLauncherDownOnlyAfterARestartStep) {
  // The one queued answer makes the troubleshooting window end with OK; with an empty queue it
  // answers Cancel, as the table's kProblems case shows.
  view.problemsResults = {StepEnd::kOk};
  ButtonClick(*launcher, view, B::kProblems);
  EXPECT_EQ(view.calls,
            (std::vector<std::string>{"ShowProblemsWindow -> OK",
                                      "ShowMessage(" + std::string(kShutDownMessage) + ")",
                                      "CloseMainWindow"}));
}

TEST(ButtonRoutesTest, OnlyPlayGameWaitsForOtherHandlersToEnd) {
  // Tags run from 1 to kButtonCount, so casting each tag checks every button value.
  for (int tag = 1; tag <= kButtonCount; ++tag) {
    const auto button = static_cast<LauncherButton>(tag);
    EXPECT_EQ(TakenWhileBusy(button), button != B::kPlayGame) << tag;
  }
}

}  // namespace
}  // namespace vrh
