#pragma once

#include <array>
#include <optional>
#include <string>

#include "app/PlayStatus.h"
#include "core/Deployment.h"

namespace vrh {

// The main window's nine image buttons by Tag, 1 to 9, in the order of their hover images.
inline constexpr int kButtonCount = 9;
inline constexpr int kPlayGameTag = 8;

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
  // The Tag of the one hover image shown, the other eight hidden; 0 when all nine hide.
  int hoverTag = 0;
  StatusPanel panel = StatusPanel::kLeave;
  // The help lines to set and show; none while a download is shown, which keeps its texts.
  std::optional<HelpLines> help;
  PointerCursor cursor = PointerCursor::kDefault;

  bool operator==(const SkinHover&) const = default;
};

// The pointer over the button with this Tag; nothing changes for a Tag outside 1 to 9. Over Play
// Game while the play status is not the online pair, the help says the button is disabled.
std::optional<SkinHover> HoverOver(int tag, bool downloadShown, const PlayStatus& play);

// The pointer over the background or over a hover image outside its button.
SkinHover LeaveButtons(bool downloadShown);

// The help lines of the button with this Tag (1 to 9).
const HelpLines& HelpTexts(int tag);

// The maker's pages the launcher links to.
enum class SkinPage {
  kAccountSignup,    // Tag 2
  kRegisterAccount,  // Tag 3
  kHome,             // Tag 4
  kGameForum,        // Tag 5
  kClans,            // Tag 7
  kAccountInfo,      // the three account-help labels
  kDownload,         // patches and the full game, from the troubleshooting window
  kTroubleshooting,  // communication problems: the troubleshooting window and the network notice
  kBugs,             // bug reports, from the troubleshooting window
  kChat,             // the live-chat window's page
};

// The page's address on the deployment's web server (WEB_HOST); the home page has no path.
std::string PageAddress(const Deployment& deployment, SkinPage page);

}  // namespace vrh
