#pragma once

#include <cstdio>
#include <filesystem>

namespace vrh {

// Opens path with fopen's mode, handing the system the path in its own form (UTF-16 on
// Windows); null when the file cannot be opened (errno tells why).
std::FILE* OpenStdioFile(const std::filesystem::path& path, const char* mode);

}  // namespace vrh
