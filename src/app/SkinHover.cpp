/*
 * Rules for the main window's hover effects and page links, with no state of their own. The caller
 * passes the button, whether a download is shown and the play status, and gets back a SkinHover
 * value for the widgets to draw. Help texts sit in a table indexed by IndexOf, so its entries must
 * stay in Tag order. Page paths are indexed by SkinPage's enumerator order in the same way.
 */
#include "app/SkinHover.h"

namespace vrh {
namespace {

// Nine entries of four lines each, in Tag order: entry 0 is Live Chat and entry 8 is Exit. Shorter
// texts are padded with empty strings.
const std::array<HelpLines, kButtonCount> kHelpTexts{{
    {"Provides the ability to chat with other players and receive help",
     "from a live representive if any of them are online.",
     "Please click the 'Problems' button first to see if any of those",
     "steps help fix your problem first."},
    {"To play Varnholt you must signup for an account.  Just",
     "let us know what you want your login name and password to be.",
     "We will send you your authoriztion code via email.",
     "This process is completly free and painless."},
    {"Tired of running out of couriers?  Want a little more mana",
     "and stealth?  Running out of training orders?  Become a ",
     "registered user today and learn more about what benefits a", "registered user receives."},
    {"This will take you to the Stonewick home page",
     "where a variety of usefull links and account management", "utilities can be found.", ""},
    {"Talk to other players in the game.  Give",
     "your opinions and suggestions to the game creators.",
     "Ask for help or learn about usefull strategies.", ""},
    {"Having problems logging in?  Get a black screen when hitting",
     "the play game button?  Need to get the latest Java version?",
     "You can also submit a bug report here.", ""},
    {"View your own clan and look at other clans to join.",
     "Registered users can also create a clan but anyone can join a clan.",
     "Clans are an organization of players that work together to",
     "try to achieve world dominance in Varnholt."},
    {"Play Varnholt.  This will take you to the login screen.",
     "Simply provide your username, password, and authorization code",
     "to enter the land of Esmereth.", ""},
    {"", "Exits Varnholt.", "", ""},
}};

// The paths of the pages, in the order of SkinPage.
constexpr std::array<const char*, 10> kPagePaths{
    "/newaccount.html",     "/registration.html",    "",
    "/betaforum/index.php", "/clanmanagement.html",  "/accountinfo.html",
    "/download.html",       "/troubleshooting.html", "/bugs.html",
    "/vrhchat/phpMyChat.php3",
};

// Over Play Game while the server is not online, the disabled-button help.
HelpLines HelpFor(LauncherButton button, const PlayStatus& play) {
  // Play Game while offline takes the offline status's two lines; the last two help lines are left
  // empty.
  if (button == LauncherButton::kPlayGame && !play.IsOnline()) {
    const PlayStatus offline = PlayStatus::Offline();
    return {offline.first, offline.second};
  }
  return HelpTexts(button);
}

}  // namespace

SkinHover HoverOver(LauncherButton button, bool downloadShown, const PlayStatus& play) {
  // The highlight, the shown panel and the hand cursor apply whether or not a download is shown;
  // only the help depends on it.
  SkinHover hover{.highlight = button,
                  .panel = StatusPanel::kShow,
                  .help = std::nullopt,
                  .cursor = PointerCursor::kHand};
  // While a download is shown, help stays empty so the panel keeps the download's texts.
  if (!downloadShown) hover.help = HelpFor(button, play);
  return hover;
}

SkinHover LeaveButtons(bool downloadShown) {
  return {.highlight = std::nullopt,
          .panel = downloadShown ? StatusPanel::kLeave : StatusPanel::kHide,
          .help = std::nullopt,
          .cursor = PointerCursor::kDefault};
}

std::optional<SkinHover> ButtonDisabled(LauncherButton button,
                                        std::optional<LauncherButton> highlighted,
                                        bool downloadShown) {
  // Comparing the optional with a button is false both when nothing is highlighted and when
  // another button is.
  if (highlighted != button) return std::nullopt;
  SkinHover leave = LeaveButtons(downloadShown);
  // The cursor is left as it is, so an hourglass set for a starting update is not replaced.
  leave.cursor = std::nullopt;
  return leave;
}

std::optional<bool> HighlightOnCrossing(LauncherButton button, bool entered) {
  // Every other button answers nothing, so its highlight changes only with pointer moves.
  if (button != LauncherButton::kExit) return std::nullopt;
  return entered;
}

bool HighlightTakesClicks(LauncherButton button) {
  return button != LauncherButton::kPlayGame;
}

const HelpLines& HelpTexts(LauncherButton button) {
  // at() throws std::out_of_range for a value outside 1 to 9; a cast value of 10, for example,
  // gives index 9.
  return kHelpTexts.at(static_cast<size_t>(IndexOf(button)));
}

std::string PageAddress(const Deployment& deployment, SkinPage page) {
  return "http://" + deployment.webHost + kPagePaths.at(static_cast<size_t>(page));
}

}  // namespace vrh
