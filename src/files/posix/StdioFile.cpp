/*
 * On POSIX the path's native text goes to fopen unchanged.
 */
#include "files/StdioFile.h"

namespace vrh {

std::FILE* OpenStdioFile(const std::filesystem::path& path, const char* mode) {
  return std::fopen(path.c_str(), mode);
}

}  // namespace vrh
