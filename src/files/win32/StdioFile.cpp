/*
 * Opens files on Windows through _wfopen, so a path is passed in UTF-16.
 */
#include "files/StdioFile.h"

#include <cstring>
#include <string>

namespace vrh {

std::FILE* OpenStdioFile(const std::filesystem::path& path, const char* mode) {
  // Widens the mode byte by byte; fopen modes are plain ASCII letters.
  const std::wstring wideMode(mode, mode + std::strlen(mode));
  return _wfopen(path.c_str(), wideMode.c_str());
}

}  // namespace vrh
