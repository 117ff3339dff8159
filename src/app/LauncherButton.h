#pragma once

namespace vrh {

// The main window's nine image buttons, numbered by their Tag (1 to 9) in the order of their
// highlight pictures. The layout, the routing of clicks and the hover rules are keyed by it.
enum class LauncherButton {
  kLiveChat = 1,
  kAccountSignup = 2,
  kRegisterAccount = 3,
  kViewWebsite = 4,
  kGameForum = 5,
  kProblems = 6,
  kClans = 7,
  kPlayGame = 8,
  kExit = 9,
};

inline constexpr int kButtonCount = 9;

// The button's place in tables kept in Tag order, 0 to 8.
constexpr int IndexOf(LauncherButton button) {
  return static_cast<int>(button) - 1;
}

}  // namespace vrh
