#pragma once

#include <windows.h>

#include <array>
#include <filesystem>
#include <optional>
#include <string>

#include "app/LauncherButton.h"
#include "app/SkinLayout.h"
#include "ui/win32/LayoutFonts.h"
#include "ui/win32/SkinPicture.h"

namespace vrh::win32ui {

// A picture of the skinned window, or a transparent click area when it names no file. Its
// picture is decoded when it is first drawn: the first frame waits only for what it shows.
struct SkinImage {
  layout::Rect area;
  std::filesystem::path file;
  bool visible = false;
  // Drawn where the picture is missing; none leaves the area transparent.
  std::optional<layout::Colour> fill;
  SkinPicture picture;

  bool Contains(POINT point) const;
};

// A transparent text label. One with a width centres its text in its area; one sized by its
// text starts at the area's top left corner and is as large as its text was when last drawn.
struct SkinText {
  const layout::Label* layout = nullptr;
  std::wstring text;
  layout::Colour colour;
  bool visible = false;
  RECT drawn{};

  bool Contains(POINT point) const;
};

// The main window's controls from the layout table, each as the table says, in drawing order
// (bottom to top): the background, the highlights, the status panel with its help lines, the
// download panel, the status labels and the click areas over everything.
struct MainSkin {
  explicit MainSkin(const std::filesystem::path& skinDir);

  SkinImage background;
  std::array<SkinImage, kButtonCount> highlights;  // by IndexOf
  SkinImage status;
  std::array<SkinText, 4> help;
  // The download panel's parts.
  SkinText downloadingUpdate;
  SkinText currentUpdate;
  SkinText of;
  SkinText numUpdates;
  SkinImage barBackground;
  SkinImage bar;
  SkinText percentFinished;
  // The game server's status and the account-help labels.
  SkinText gameServerOffline;
  SkinText peopleOnline;
  SkinText peopleOnlineDisp;
  std::array<SkinText, 3> forgot;
  std::array<bool, kButtonCount> buttonEnabled;  // the click areas, by IndexOf
};

// What lies topmost under the pointer, as the pointer's moves and clicks reach it.
struct SkinHit {
  enum class Kind {
    kNone,        // outside the window
    kButton,      // an enabled button's click area
    kForgot,      // an account-help label
    kHighlight,   // a highlight picture
    kBackground,  // the background
    kInert,       // a control that takes no moves or clicks: a plain label, the status panel,
                  // the bar, a disabled button
  };
  Kind kind = Kind::kNone;
  int index = 0;  // the button's IndexOf, or the label's place

  bool operator==(const SkinHit&) const = default;
};

// Draws the skin and says what lies under the pointer, in the layout's fonts.
class SkinCanvas {
 public:
  explicit SkinCanvas(const std::filesystem::path& skinDir);
  SkinCanvas(const SkinCanvas&) = delete;
  SkinCanvas& operator=(const SkinCanvas&) = delete;

  MainSkin& Skin() { return m_skin; }
  const MainSkin& Skin() const { return m_skin; }

  // Draws the whole client area.
  void Paint(HDC target);
  SkinHit HitTest(POINT point) const;

 private:
  void Draw(HDC target, SkinImage& image);
  void Draw(HDC target, SkinText& text);

  MainSkin m_skin;
  LayoutFonts m_fonts;
};

}  // namespace vrh::win32ui
