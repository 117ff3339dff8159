#pragma once

#include <QRect>

#include <array>

#include "app/SkinHover.h"

namespace vrh::ui {

// One image button of the main window: its click area, its highlight picture's area and file,
// and whether the highlight shows when the window first appears. Tags run from 1 to 9.
struct SkinButton {
  int tag;
  const char* button;  // the click area's name
  QRect buttonArea;
  const char* hover;  // the highlight's name
  QRect hoverArea;
  const char* picture;  // the highlight's file in the skin folder
  bool shownAtStart;
};

// The nine image buttons in Tag order.
// clang-format off
inline const std::array<SkinButton, kButtonCount> kSkinButtons{{
    {1, "btnLiveChat", {96, 22, 135, 27}, "img_moLiveChat", {10, 22, 221, 32},
     "hover_livechat.jpg", true},
    {2, "btnAccountSignup", {18, 55, 177, 27}, "img_moAccountSignup", {10, 54, 187, 32},
     "hover_accountsignup.jpg", true},
    {3, "btnRegisterAccount", {18, 87, 143, 27}, "img_moRegisterAccount", {10, 86, 152, 32},
     "hover_registeraccount.jpg", true},
    {4, "btnViewWebsite", {16, 118, 121, 27}, "img_moViewWebsite", {10, 118, 127, 32},
     "hover_viewwebsite.jpg", false},
    {5, "btnGameForum", {12, 151, 103, 27}, "img_moGameForum", {10, 150, 105, 32},
     "hover_gameforum.jpg", true},
    {6, "btnProblems", {17, 183, 81, 27}, "img_moProblems", {10, 182, 89, 32},
     "hover_problems.jpg", true},
    {7, "btnClans", {31, 215, 57, 27}, "img_moClans", {10, 214, 75, 29}, "hover_clans.jpg", true},
    {8, "btnPlayGame", {63, 408, 185, 42}, "img_moPlayGame", {63, 403, 185, 47},
     "hover_playgame.jpg", false},
    {9, "btnExit", {501, 412, 94, 32}, "img_moExit", {501, 412, 94, 32}, "hover_exit.jpg", false},
}};
// clang-format on

inline constexpr int kExitTag = 9;

}  // namespace vrh::ui
