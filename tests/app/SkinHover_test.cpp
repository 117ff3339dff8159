#include "app/SkinHover.h"

#include <gtest/gtest.h>

#include <string>

namespace vrh {
namespace {

const HelpLines kDisabledHelp{"The 'Play Game' button has been disabled. ",
                              "Try again later when the Server is Online. ", "", ""};

TEST(SkinHoverTest, HoverOverEachButton) {
  struct Case {
    int tag;
    bool online;
    HelpLines help;
  };
  const Case cases[] = {
      {1, false, HelpTexts(1)},
      {2, false, HelpTexts(2)},
      {3, false, HelpTexts(3)},
      {4,
       false,
       {"This will take you to the Stonewick home page",
        "where a variety of usefull links and account management", "utilities can be found.", ""}},
      {5,
       false,
       {"Talk to other players in the game.  Give",
        "your opinions and suggestions to the game creators.",
        "Ask for help or learn about usefull strategies.", ""}},
      {6, false, HelpTexts(6)},
      {7, false, HelpTexts(7)},
      {8, false, kDisabledHelp},
      {8,
       true,
       {"Play Varnholt.  This will take you to the login screen.",
        "Simply provide your username, password, and authorization code",
        "to enter the land of Esmereth.", ""}},
      {9, false, {"", "Exits Varnholt.", "", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.tag) + (c.online ? " online" : " offline"));
    const PlayStatus play = c.online ? PlayStatus::Online() : PlayStatus::Offline();
    EXPECT_EQ(HoverOver(c.tag, false, play), (SkinHover{.hoverTag = c.tag,
                                                        .panel = StatusPanel::kShow,
                                                        .help = c.help,
                                                        .cursor = PointerCursor::kHand}));
    // During a download the highlight and the hand still follow the pointer, but the panel keeps
    // its progress texts.
    EXPECT_EQ(HoverOver(c.tag, true, play), (SkinHover{.hoverTag = c.tag,
                                                       .panel = StatusPanel::kShow,
                                                       .help = std::nullopt,
                                                       .cursor = PointerCursor::kHand}));
  }
}

TEST(SkinHoverTest, HelpTextsKeepTheirDoubleBlanksAndTrailingBlank) {
  EXPECT_EQ(HelpTexts(2)[0], "To play Varnholt you must signup for an account.  Just");
  EXPECT_EQ(HelpTexts(3)[1], "and stealth?  Running out of training orders?  Become a ");
  EXPECT_EQ(HelpTexts(1)[1], "from a live representive if any of them are online.");
  EXPECT_EQ(HelpTexts(7)[1], "Registered users can also create a clan but anyone can join a clan.");
}

TEST(SkinHoverTest, TagsOutsideTheButtonsChangeNothing) {
  for (int tag : {0, -1, 10}) EXPECT_EQ(HoverOver(tag, false, PlayStatus::Online()), std::nullopt);
}

TEST(SkinHoverTest, LeavingHidesEverythingUnlessADownloadIsShown) {
  EXPECT_EQ(LeaveButtons(false), (SkinHover{.hoverTag = 0,
                                            .panel = StatusPanel::kHide,
                                            .help = std::nullopt,
                                            .cursor = PointerCursor::kDefault}));
  EXPECT_EQ(LeaveButtons(true), (SkinHover{.hoverTag = 0,
                                           .panel = StatusPanel::kLeave,
                                           .help = std::nullopt,
                                           .cursor = PointerCursor::kDefault}));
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
  for (const auto& [page, address] : cases) EXPECT_EQ(PageAddress(deployment, page), address);
}

}  // namespace
}  // namespace vrh
