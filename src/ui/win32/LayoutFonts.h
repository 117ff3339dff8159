#pragma once

#include <windows.h>

#include <map>
#include <string>
#include <tuple>

#include "app/SkinLayout.h"

namespace vrh::win32ui {

// The layout's fonts as GDI fonts, each made once and kept while this object lives. The faces
// are Times New Roman and Microsoft Sans Serif where Windows has them, else (under Wine) their
// metric-compatible stand-ins Liberation Serif and Liberation Sans.
class LayoutFonts {
 public:
  LayoutFonts();
  ~LayoutFonts();
  LayoutFonts(const LayoutFonts&) = delete;
  LayoutFonts& operator=(const LayoutFonts&) = delete;

  HFONT Get(const layout::Font& font);

 private:
  std::wstring m_serif;
  std::wstring m_sans;
  std::map<std::tuple<layout::Face, int, bool, bool>, HFONT> m_fonts;
};

// The launcher's dialogs' font: the layout's 8-point MS Sans Serif, 11 pixels high.
inline constexpr layout::Font kDialogFont{layout::Face::kSans, 11, false, false};

}  // namespace vrh::win32ui
