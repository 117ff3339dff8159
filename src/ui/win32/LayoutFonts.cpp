/*
 * Picks the serif and sans family names once, at construction, by asking GDI whether each
 * preferred family is installed. Get then creates GDI fonts on demand and caches them by face,
 * pixel size, bold and italic, so a repeated request returns the same HFONT. The cache owns every
 * handle and deletes them all in the destructor, so no caller may use one after this object is
 * gone.
 */
#include "ui/win32/LayoutFonts.h"

namespace vrh::win32ui {
namespace {

// Enumerates the families matching this face name in any character set; lstrcpynW cuts a name that
// is too long to fit LF_FACESIZE.
bool FamilyInstalled(const wchar_t* family) {
  LOGFONTW wanted{};
  wanted.lfCharSet = DEFAULT_CHARSET;
  lstrcpynW(wanted.lfFaceName, family, LF_FACESIZE);
  bool found = false;
  HDC screen = GetDC(nullptr);
  EnumFontFamiliesExW(
      screen, &wanted,
      [](const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) -> int {
        *reinterpret_cast<bool*>(found) = true;
        // Returning 0 stops the enumeration at the first match; finding one is enough.
        return 0;
      },
      reinterpret_cast<LPARAM>(&found), 0);
  ReleaseDC(nullptr, screen);
  return found;
}

}  // namespace

LayoutFonts::LayoutFonts()
    : m_serif(FamilyInstalled(L"Times New Roman") ? L"Times New Roman" : L"Liberation Serif"),
      m_sans(FamilyInstalled(L"Microsoft Sans Serif") ? L"Microsoft Sans Serif"
                                                      : L"Liberation Sans") {}

LayoutFonts::~LayoutFonts() {
  for (const auto& [key, font] : m_fonts) DeleteObject(font);
}

HFONT LayoutFonts::Get(const layout::Font& font) {
  // kDialogFont gives the key (kSans, 11, false, false); a second Get with it returns the cached
  // handle without calling CreateFontW.
  const auto key = std::make_tuple(font.face, font.pixels, font.bold, font.italic);
  if (const auto found = m_fonts.find(key); found != m_fonts.end()) return found->second;
  const std::wstring& family = font.face == layout::Face::kSans ? m_sans : m_serif;
  // A negative height asks for the character's height in pixels: the layout's pixel size.
  HFONT created = CreateFontW(-font.pixels, 0, 0, 0, font.bold ? FW_BOLD : FW_NORMAL,
                              font.italic ? TRUE : FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                              OUT_TT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY,
                              DEFAULT_PITCH | FF_DONTCARE, family.c_str());
  // A null handle from a failed CreateFontW is stored and returned like any other.
  m_fonts.emplace(key, created);
  return created;
}

}  // namespace vrh::win32ui
