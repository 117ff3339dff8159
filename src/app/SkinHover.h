#pragma once

#include <array>
#include <optional>
#include <string>

#include "app/LauncherButton.h"
#include "app/PlayStatus.h"
#include "core/Deployment.h"

namespace vrh {

// The four help lines of the status panel.
using HelpLines = std::array<std::string, 4>;

enum class PointerCursor { kDefault, kHand };

// What the status panel does after a pointer move.
enum class StatusPanel {
  kShow,   // the status picture shows (the help or the progress on it stays as told)
  kHide,   // the status picture, the four help lines and the update numbers hide
  kLeave,  // a download is shown: the panel stays as it is
};

// What the skin shows after the pointer moved onto a button or off the buttons. The widgets
// draw it; the rules live here.
struct SkinHover {
  // The one button whose highlight shows, the other eight hidden; none when all nine hide.
  std::optional<LauncherButton> highlight;
  StatusPanel panel = StatusPanel::kLeave;
  // The help lines to set and show; none while a download is shown, which keeps its texts.
  std::optional<HelpLines> help;
  // The pointer over the window; none leaves it as it is (the hourglass of a starting update).
  std::optional<PointerCursor> cursor;

  bool operator==(const SkinHover&) const = default;
};

// The pointer over an enabled button. Over Play Game while the game server is not online, the
// help says the button is disabled.
SkinHover HoverOver(LauncherButton button, bool downloadShown, const PlayStatus& play);

// The pointer over the background or over a hover image outside its button.
SkinHover LeaveButtons(bool downloadShown);

// A button was disabled while its highlight showed: a disabled button gets no pointer moves,
// so its highlight and help go as if the pointer had left it. Nothing changes for a button
// whose highlight did not show.
std::optional<SkinHover> ButtonDisabled(LauncherButton button,
                                        std::optional<LauncherButton> highlighted,
                                        bool downloadShown);

// The pointer entered (or left) the button's own area: whether its highlight now shows. Only
// Exit's highlight follows the area's edges besides the moves; the others answer nothing.
std::optional<bool> HighlightOnCrossing(LauncherButton button, bool entered);

// Whether a click on the button's highlight picture counts as a click on the button. Play
// Game's does not: only the button itself starts the game.
bool HighlightTakesClicks(LauncherButton button);

// The help lines of the button.
const HelpLines& HelpTexts(LauncherButton button);

// The maker's pages the launcher links to.
enum class SkinPage {
  kAccountSignup,    // its button
  kRegisterAccount,  // its button
  kHome,             // View Website
  kGameForum,        // its button
  kClans,            // its button
  kAccountInfo,      // the three account-help labels
  kDownload,         // patches and the full game, from the troubleshooting window
  kTroubleshooting,  // communication problems: the troubleshooting window and the network notice
  kBugs,             // bug reports, from the troubleshooting window
  kChat,             // the live-chat window's page
};

// The page's address on the deployment's web server (WEB_HOST); the home page has no path.
std::string PageAddress(const Deployment& deployment, SkinPage page);

}  // namespace vrh
