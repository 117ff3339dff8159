/*
 * Checks for a top-level window whose title and class both match exactly, by enumerating windows
 * with a callback that compares each one and stops at the first match.
 */
#include "platform/TopLevelWindows.h"

#include <windows.h>

#include <array>
#include <string>

#include "files/win32/WideText.h"

namespace vrh {
namespace {

// Title and class are read into buffers of 255 characters, the terminating zero included.
constexpr int kTextBuffer = 255;

struct Search {
  std::wstring title;
  std::wstring className;
  bool found = false;
};

BOOL CALLBACK CheckWindow(HWND window, LPARAM parameter) {
  Search& search = *reinterpret_cast<Search*>(parameter);
  std::array<wchar_t, kTextBuffer> title{};
  std::array<wchar_t, kTextBuffer> className{};
  // Longer titles and class names are cut to 254 characters, so a longer search text never
  // matches.
  GetWindowTextW(window, title.data(), kTextBuffer);
  GetClassNameW(window, className.data(), kTextBuffer);
  if (search.title == title.data() && search.className == className.data()) search.found = true;
  // Returning false ends the enumeration once a match is found.
  return !search.found;
}

}  // namespace

bool TopLevelWindowExists(const std::string& title, const std::string& className) {
  Search search{Widen(title), Widen(className)};
  EnumWindows(CheckWindow, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

}  // namespace vrh
