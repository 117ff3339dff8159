/*
 * Checks the launcher skin's pointer and link rules as pure functions. HoverOver and LeaveButtons
 * each return a whole SkinHover (highlight, status panel, help lines, cursor), which the tests
 * compare field by field through operator==. ButtonDisabled is checked against LeaveButtons' own
 * result. HighlightOnCrossing, HighlightTakesClicks and PageAddress are checked one button or one
 * page at a time.
 */
#include "app/SkinHover.h"

#include <gtest/gtest.h>

#include <string>

namespace vrh {
namespace {

using B = LauncherButton;

// The help for Play Game while the server is offline. The two empty strings fill the last two of
// the four help lines every row carries.
const HelpLines kDisabledHelp{"The 'Play Game' button has been disabled. ",
                              "Try again later when the Server is Online. ", "", ""};

// Each row pairs a button and a server state with the four help lines expected. The comparison is
// exact string equality, so these texts must match the launcher's character for character.
TEST(SkinHoverTest, HoverOverEachButtonShowsItsHelpLines) {
  struct Case {
    LauncherButton button;
    bool online;
    HelpLines help;
  };
  // Play Game appears twice, once for each server state, because its help differs between them.
  // Every other button is checked offline only.
  const Case cases[] = {
      {B::kLiveChat,
       false,
       {"Provides the ability to chat with other players and receive help",
        "from a live representive if any of them are online.",
        "Please click the 'Problems' button first to see if any of those",
        "steps help fix your problem first."}},
      {B::kAccountSignup,
       false,
       {"To play Varnholt you must signup for an account.  Just",
        "let us know what you want your login name and password to be.",
        "We will send you your authoriztion code via email.",
        "This process is completly free and painless."}},
      {B::kRegisterAccount,
       false,
       {"Tired of running out of couriers?  Want a little more mana",
        "and stealth?  Running out of training orders?  Become a ",
        "registered user today and learn more about what benefits a",
        "registered user receives."}},
      {B::kViewWebsite,
       false,
       {"This will take you to the Stonewick home page",
        "where a variety of usefull links and account management", "utilities can be found.", ""}},
      {B::kGameForum,
       false,
       {"Talk to other players in the game.  Give",
        "your opinions and suggestions to the game creators.",
        "Ask for help or learn about usefull strategies.", ""}},
      {B::kProblems,
       false,
       {"Having problems logging in?  Get a black screen when hitting",
        "the play game button?  Need to get the latest Java version?",
        "You can also submit a bug report here.", ""}},
      {B::kClans,
       false,
       {"View your own clan and look at other clans to join.",
        "Registered users can also create a clan but anyone can join a clan.",
        "Clans are an organization of players that work together to",
        "try to achieve world dominance in Varnholt."}},
      {B::kPlayGame, false, kDisabledHelp},
      {B::kPlayGame,
       true,
       {"Play Varnholt.  This will take you to the login screen.",
        "Simply provide your username, password, and authorization code",
        "to enter the land of Esmereth.", ""}},
      {B::kExit, false, {"", "Exits Varnholt.", "", ""}},
  };
  for (const Case& c : cases) {
    // The trace gives IndexOf(button) + 1 and the state, so a failing row reads like "3 offline".
    SCOPED_TRACE(std::to_string(IndexOf(c.button) + 1) + (c.online ? " online" : " offline"));
    const PlayStatus play = c.online ? PlayStatus::Online() : PlayStatus::Offline();
    // With no download shown, hovering shows the panel with the button's help and the hand cursor.
    // The second expectation differs only in leaving help unset.
    EXPECT_EQ(HoverOver(c.button, false, play), (SkinHover{.highlight = c.button,
                                                           .panel = StatusPanel::kShow,
                                                           .help = c.help,
                                                           .cursor = PointerCursor::kHand}));
    // During a download the highlight and the hand still follow the pointer, but the panel keeps
    // its progress texts.
    EXPECT_EQ(HoverOver(c.button, true, play), (SkinHover{.highlight = c.button,
                                                          .panel = StatusPanel::kShow,
                                                          .help = std::nullopt,
                                                          .cursor = PointerCursor::kHand}));
  }
}

// Leaving always drops the highlight and the help and restores the default cursor. Only the panel
// depends on downloadShown: it is hidden when no download is shown, and left as it is (kLeave)
// while one is.
TEST(SkinHoverTest, LeavingHidesEverythingUnlessADownloadIsShown) {
  EXPECT_EQ(LeaveButtons(false), (SkinHover{.highlight = std::nullopt,
                                            .panel = StatusPanel::kHide,
                                            .help = std::nullopt,
                                            .cursor = PointerCursor::kDefault}));
  EXPECT_EQ(LeaveButtons(true), (SkinHover{.highlight = std::nullopt,
                                           .panel = StatusPanel::kLeave,
                                           .help = std::nullopt,
                                           .cursor = PointerCursor::kDefault}));
}

// A disabled button gets no pointer moves: what it showed goes with its state.
TEST(SkinHoverTest, DisablingTheHighlightedButtonTakesItsHighlightAndHelp) {
  // The cursor stays: Play Game sets the hourglass just before it disables the button.
  for (const bool downloadShown : {false, true}) {
    // The expected value is LeaveButtons' result with the cursor unset. Disabling the highlighted
    // button therefore acts like leaving it in both download states, except that the cursor is not
    // touched.
    SkinHover leave = LeaveButtons(downloadShown);
    leave.cursor = std::nullopt;
    EXPECT_EQ(ButtonDisabled(B::kPlayGame, B::kPlayGame, downloadShown), leave);
  }
  // Disabling a button that is not the highlighted one, or disabling one when nothing is
  // highlighted, changes nothing and yields nullopt.
  EXPECT_EQ(ButtonDisabled(B::kPlayGame, B::kClans, false), std::nullopt);
  EXPECT_EQ(ButtonDisabled(B::kPlayGame, std::nullopt, false), std::nullopt);
}

// Exit's crossing answer follows the flag it is given. Every other button gets nullopt on
// crossing, and Play Game is the only one whose highlight does not take clicks.
TEST(SkinHoverTest, OnlyExitFollowsItsAreasEdgesAndOnlyPlayGamesHighlightRefusesClicks) {
  EXPECT_EQ(HighlightOnCrossing(B::kExit, true), true);
  EXPECT_EQ(HighlightOnCrossing(B::kExit, false), false);
  // Tags run from 1 to kButtonCount and are cast straight to LauncherButton, so the enum's values
  // are taken to be 1-based and contiguous.
  for (int tag = 1; tag <= kButtonCount; ++tag) {
    const auto button = static_cast<LauncherButton>(tag);
    if (button != B::kExit) {
      EXPECT_EQ(HighlightOnCrossing(button, true), std::nullopt) << tag;
    }
    EXPECT_EQ(HighlightTakesClicks(button), button != B::kPlayGame) << tag;
  }
}

TEST(SkinHoverTest, PagesLieOnTheDeploymentsWebServer) {
  Deployment deployment;
  deployment.webHost = "www.example.test:8080";
  const std::pair<SkinPage, const char*> cases[] = {
      {SkinPage::kAccountSignup, "http://www.example.test:8080/newaccount.html"},
      {SkinPage::kRegisterAccount, "http://www.example.test:8080/registration.html"},
      {SkinPage::kHome, "http://www.example.test:8080"},
      {SkinPage::kGameForum, "http://www.example.test:8080/betaforum/index.php"},
      {SkinPage::kClans, "http://www.example.test:8080/clanmanagement.html"},
      {SkinPage::kAccountInfo, "http://www.example.test:8080/accountinfo.html"},
      {SkinPage::kChat, "http://www.example.test:8080/vrhchat/phpMyChat.php3"},
  };
  // Compares each case against a const char*, so the result is compared as a string, not as a
  // pointer.
  for (const auto& [page, address] : cases) EXPECT_EQ(PageAddress(deployment, page), address);
}

}  // namespace
}  // namespace vrh
