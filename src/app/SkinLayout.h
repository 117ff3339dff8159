#pragma once

#include <array>
#include <cstdint>

#include "app/LauncherButton.h"

// The main window's layout without a toolkit: each control's rectangle, picture, caption and
// font. Every view places its controls by it and the skin's generator paints the pictures by
// it, so a picture and the area it is shown in cannot drift apart.
namespace vrh::layout {

// A rectangle in the window's client area, in pixels. A control sized by its text has only its
// top left corner (width and height 0).
struct Rect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;

  constexpr bool SizedByText() const { return width == 0 && height == 0; }
  bool operator==(const Rect&) const = default;
};

struct Colour {
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
};

inline constexpr Colour kLime{0, 255, 0};
inline constexpr Colour kRed{255, 0, 0};
inline constexpr Colour kWhite{255, 255, 255};
// Drawn where the background picture is missing.
inline constexpr Colour kPlainBackground{24, 20, 18};

// The layout's two faces; each view names the family it has for them (MS Sans Serif and Times
// New Roman, or their metric-compatible stand-ins Liberation Sans and Liberation Serif).
enum class Face { kSans, kSerif };

struct Font {
  Face face = Face::kSerif;
  int pixels = 0;
  bool bold = false;
  bool italic = false;
};

// A text label: its name, its caption when the window is built, where it lies, how it is drawn
// and whether it shows when the window first appears; a label with a width centres its text in
// it.
struct Label {
  const char* name;
  const char* caption;
  Rect area;
  Font font;
  Colour colour;
  bool shownAtStart = false;
};

// A picture of the skin folder shown in an area.
struct Picture {
  const char* name;
  Rect area;
  const char* file;
  bool shownAtStart = false;
};

// One image button: its click area, its highlight picture's area and file, whether the
// highlight shows when the window first appears, and the caption the generator paints on its
// face.
struct Button {
  LauncherButton button;
  const char* name;  // the click area's name
  Rect buttonArea;
  const char* hover;  // the highlight's name
  Rect hoverArea;
  const char* picture;  // the highlight's file in the skin folder
  bool shownAtStart;
  const char* caption;
};

inline constexpr int kClientWidth = 600;
inline constexpr int kClientHeight = 450;
inline constexpr const char* kWindowTitle = "Varnholt";
inline constexpr const char* kIconFile = "icon.png";

// The nine image buttons in Tag order.
// clang-format off
inline constexpr std::array<Button, kButtonCount> kButtons{{
    {LauncherButton::kLiveChat, "btnLiveChat", {96, 22, 135, 27}, "img_moLiveChat",
     {10, 22, 221, 32}, "hover_livechat.jpg", true, "Live Chat"},
    {LauncherButton::kAccountSignup, "btnAccountSignup", {18, 55, 177, 27}, "img_moAccountSignup",
     {10, 54, 187, 32}, "hover_accountsignup.jpg", true, "Account Signup"},
    {LauncherButton::kRegisterAccount, "btnRegisterAccount", {18, 87, 143, 27},
     "img_moRegisterAccount", {10, 86, 152, 32}, "hover_registeraccount.jpg", true,
     "Register Account"},
    {LauncherButton::kViewWebsite, "btnViewWebsite", {16, 118, 121, 27}, "img_moViewWebsite",
     {10, 118, 127, 32}, "hover_viewwebsite.jpg", false, "View Website"},
    {LauncherButton::kGameForum, "btnGameForum", {12, 151, 103, 27}, "img_moGameForum",
     {10, 150, 105, 32}, "hover_gameforum.jpg", true, "Game Forum"},
    {LauncherButton::kProblems, "btnProblems", {17, 183, 81, 27}, "img_moProblems",
     {10, 182, 89, 32}, "hover_problems.jpg", true, "Problems"},
    {LauncherButton::kClans, "btnClans", {31, 215, 57, 27}, "img_moClans", {10, 214, 75, 29},
     "hover_clans.jpg", true, "Clans"},
    {LauncherButton::kPlayGame, "btnPlayGame", {63, 408, 185, 42}, "img_moPlayGame",
     {63, 403, 185, 47}, "hover_playgame.jpg", false, "Play Game"},
    {LauncherButton::kExit, "btnExit", {501, 412, 94, 32}, "img_moExit", {501, 412, 94, 32},
     "hover_exit.jpg", false, "Exit"},
}};
// clang-format on

// The left column of menu buttons, Tags 1 to 7.
inline constexpr int kMenuButtons = 7;

constexpr const Button& ButtonLayout(LauncherButton button) {
  return kButtons[static_cast<size_t>(IndexOf(button))];
}

constexpr bool InTagOrder() {
  for (int i = 0; i < kButtonCount; ++i) {
    if (IndexOf(kButtons[static_cast<size_t>(i)].button) != i) return false;
  }
  return true;
}
static_assert(InTagOrder(), "the buttons are listed in Tag order");

// Drawing order, bottom to top: the background, the highlights, the status panel with the help
// lines and the download panel, the status labels, and the click areas over everything.
inline constexpr Picture kBackground{"imgBackground", {0, 0, kClientWidth, kClientHeight},
                                     "background.jpg", true};
inline constexpr Picture kStatusPanel{"imgStatus", {160, 146, 410, 135}, "status.jpg"};

// The four help lines on the status panel; the download panel writes its title and source on
// the second and third, its closing line on the first.
inline constexpr Font kHelpFont{Face::kSerif, 15};
inline constexpr std::array<Label, 4> kHelpLines{{
    {"lblHelp1", "", {168, 186, 393, 18}, kHelpFont, kWhite, true},
    {"lblHelp2", "", {168, 202, 393, 18}, kHelpFont, kWhite},
    {"lblHelp3", "", {168, 218, 393, 18}, kHelpFont, kWhite},
    {"lblHelp4", "", {168, 234, 393, 18}, kHelpFont, kWhite},
}};

// The download panel: the heading, "1 of N", the bar over its empty background and the percent.
inline constexpr Label kDownloadingUpdate{
    "lblDownloadingUpdate", "Downloading Update ", {170, 153, 0, 0}, {Face::kSans, 20, true},
    kRed};
inline constexpr Label kCurrentUpdate{"lblCurrentUpdate", "1", {202, 175, 0, 0},
                                      {Face::kSans, 13}, kWhite};
inline constexpr Label kOf{"lblOf", "of", {226, 175, 0, 0}, {Face::kSans, 13}, kWhite};
inline constexpr Label kNumUpdates{"lblNumUpdates", "1", {250, 175, 0, 0}, {Face::kSans, 13},
                                   kWhite};
inline constexpr Picture kDownloadBarBg{"imgDownloadBarBg", {215, 256, 300, 22}, "bar_empty.jpg"};
// The bar's width follows the download; this is its width when the window is built.
inline constexpr Picture kDownloadBar{"imgDownloadBar", {215, 256, 15, 22}, "bar_full.jpg"};
inline constexpr Label kPercentFinished{"lblPercentFinished", "10%", {168, 259, 393, 18},
                                        {Face::kSerif, 12}, kWhite};

// The game server's status and the account-help labels.
inline constexpr Font kStatusFont{Face::kSerif, 21, true, true};
inline constexpr Label kGameServerOffline{"lblGameServerOffline", "Game Server Offline ",
                                          {73, 374, 0, 0}, kStatusFont, kLime};
inline constexpr Label kPeopleOnline{"lblPeopleOnline", "0", {497, 70, 0, 0}, kStatusFont, kLime};
inline constexpr Label kPeopleOnlineDisp{"lblPeopleOnlineDisp", "People Online ",
                                         {353, 70, 0, 0}, kStatusFont, kLime};
// Lime at rest, red while the pointer is over any of the three.
inline constexpr Font kForgotFont{Face::kSerif, 13, true, true};
inline constexpr std::array<Label, 3> kForgotLines{{
    {"lblForgot1", "Forget Login Name,", {481, 350, 0, 0}, kForgotFont, kLime},
    {"lblForgot2", "Authorization Code", {481, 366, 0, 0}, kForgotFont, kLime},
    {"lblForgot3", "or Password?", {481, 382, 0, 0}, kForgotFont, kLime},
}};
inline constexpr Colour kForgotHoverColour = kRed;

}  // namespace vrh::layout
