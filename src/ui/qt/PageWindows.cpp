/*
 * Resolves the exported entry of vrh_pages once and keeps the windows it returns.
 */
#include "ui/qt/PageWindows.h"

#include "platform/LibrarySymbol.h"

namespace vrh::ui {

const PageWindows& LoadedPageWindows() {
  using Entry = const PageWindows* (*)();
  // If the lookup throws, the static stays uninitialised, so the next call tries again.
  static const PageWindows& windows =
      *reinterpret_cast<Entry>(LibrarySymbol(VRH_PAGES_LIBRARY, kPageWindowsEntry))();
  return windows;
}

}  // namespace vrh::ui
