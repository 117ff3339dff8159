/*
 * On POSIX, package names and paths are the same bytes, converted unchanged in both directions.
 */
#include "platform/PackageNames.h"

namespace vrh {

std::filesystem::path PathFromPackageName(std::string_view name) {
  return std::filesystem::path(std::string(name));
}

std::optional<std::string> PackageNameFromPath(const std::filesystem::path& path) {
  return path.native();
}

}  // namespace vrh
