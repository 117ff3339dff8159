/*
 * On POSIX a package name and a path hold the same bytes, so both conversions copy them unchanged
 * and never return nothing.
 */
#include "files/PackageNames.h"

namespace vrh {

void AppendPackageName(std::filesystem::path::string_type& path, std::string_view name) {
  path += name;
}

std::optional<std::string> PackageNameFromPath(const std::filesystem::path& path) {
  return path.native();
}

}  // namespace vrh
