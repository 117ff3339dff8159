#pragma once

#include <QRect>

#include <array>

namespace vrh::ui {

// One image button of the main window: its click area, its highlight picture's area and file,
// whether the highlight shows when the window first appears, and the caption the skin's
// generator paints on its face. Tags run from 1 to 9. The launcher and the generator both read
// this table, so a picture and the area it is shown in cannot drift apart.
struct SkinButton {
  int tag;
  const char* button;  // the click area's name
  QRect buttonArea;
  const char* hover;  // the highlight's name
  QRect hoverArea;
  const char* picture;  // the highlight's file in the skin folder
  bool shownAtStart;
  const char* caption;
};

// The nine image buttons in Tag order.
// clang-format off
inline constexpr std::array<SkinButton, 9> kSkinButtons{{
    {1, "btnLiveChat", {96, 22, 135, 27}, "img_moLiveChat", {10, 22, 221, 32},
     "hover_livechat.jpg", true, "Live Chat"},
    {2, "btnAccountSignup", {18, 55, 177, 27}, "img_moAccountSignup", {10, 54, 187, 32},
     "hover_accountsignup.jpg", true, "Account Signup"},
    {3, "btnRegisterAccount", {18, 87, 143, 27}, "img_moRegisterAccount", {10, 86, 152, 32},
     "hover_registeraccount.jpg", true, "Register Account"},
    {4, "btnViewWebsite", {16, 118, 121, 27}, "img_moViewWebsite", {10, 118, 127, 32},
     "hover_viewwebsite.jpg", false, "View Website"},
    {5, "btnGameForum", {12, 151, 103, 27}, "img_moGameForum", {10, 150, 105, 32},
     "hover_gameforum.jpg", true, "Game Forum"},
    {6, "btnProblems", {17, 183, 81, 27}, "img_moProblems", {10, 182, 89, 32},
     "hover_problems.jpg", true, "Problems"},
    {7, "btnClans", {31, 215, 57, 27}, "img_moClans", {10, 214, 75, 29}, "hover_clans.jpg",
     true, "Clans"},
    {8, "btnPlayGame", {63, 408, 185, 42}, "img_moPlayGame", {63, 403, 185, 47},
     "hover_playgame.jpg", false, "Play Game"},
    {9, "btnExit", {501, 412, 94, 32}, "img_moExit", {501, 412, 94, 32}, "hover_exit.jpg",
     false, "Exit"},
}};
// clang-format on

inline constexpr int kExitTag = 9;
inline constexpr int kMenuButtons = 7;  // the left column, tags 1 to 7

}  // namespace vrh::ui
