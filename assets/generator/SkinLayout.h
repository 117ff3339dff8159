#pragma once

#include <QRect>
#include <array>

namespace vrh::art {

// One image button of the main window: where it is clicked, where its highlight picture lies,
// the caption drawn on its face and the highlight picture's file name.
struct SkinButton {
  const char* caption;
  QRect button;
  QRect hover;
  const char* hoverFile;
};

// The nine buttons in the order of their tags (1 to 9).
inline constexpr std::array<SkinButton, 9> kSkinButtons{{
    {"Live Chat", {96, 22, 135, 27}, {10, 22, 221, 32}, "hover_livechat.jpg"},
    {"Account Signup", {18, 55, 177, 27}, {10, 54, 187, 32}, "hover_accountsignup.jpg"},
    {"Register Account", {18, 87, 143, 27}, {10, 86, 152, 32}, "hover_registeraccount.jpg"},
    {"View Website", {16, 118, 121, 27}, {10, 118, 127, 32}, "hover_viewwebsite.jpg"},
    {"Game Forum", {12, 151, 103, 27}, {10, 150, 105, 32}, "hover_gameforum.jpg"},
    {"Problems", {17, 183, 81, 27}, {10, 182, 89, 32}, "hover_problems.jpg"},
    {"Clans", {31, 215, 57, 27}, {10, 214, 75, 29}, "hover_clans.jpg"},
    {"Play Game", {63, 408, 185, 42}, {63, 403, 185, 47}, "hover_playgame.jpg"},
    {"Exit", {501, 412, 94, 32}, {501, 412, 94, 32}, "hover_exit.jpg"},
}};

inline constexpr int kMenuButtons = 7;  // the left column, tags 1 to 7

}  // namespace vrh::art
