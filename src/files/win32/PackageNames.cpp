#include "files/PackageNames.h"

#include <windows.h>

#include "files/win32/WideText.h"

namespace vrh {
namespace {

constexpr UINT kGameCodePage = 1252;

}  // namespace

void AppendPackageName(std::filesystem::path::string_type& path, std::string_view name) {
  path += Widen(name, kGameCodePage);
}

// No best fit: a character the code page lacks must not become a look-alike ("ā" as "a").
std::optional<std::string> PackageNameFromPath(const std::filesystem::path& path) {
  const std::wstring& wide = path.native();
  if (wide.empty()) return std::string();
  const int size = static_cast<int>(wide.size());
  BOOL lost = FALSE;
  const int length = WideCharToMultiByte(kGameCodePage, WC_NO_BEST_FIT_CHARS, wide.data(), size,
                                         nullptr, 0, nullptr, &lost);
  if (length == 0 || lost) return std::nullopt;
  std::string name(static_cast<size_t>(length), '\0');
  WideCharToMultiByte(kGameCodePage, WC_NO_BEST_FIT_CHARS, wide.data(), size, name.data(), length,
                      nullptr, &lost);
  return name;
}

}  // namespace vrh
