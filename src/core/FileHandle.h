#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <span>
#include <vector>

namespace vrh {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using UniqueFile = std::unique_ptr<std::FILE, FileCloser>;

// Opens with fopen's mode; null when the file cannot be opened (errno tells why).
UniqueFile OpenFile(const std::filesystem::path& path, const char* mode);

// The whole content of a file; std::system_error naming the path when it cannot be read.
std::vector<uint8_t> ReadWholeFile(const std::filesystem::path& path);

// Replaces path with exactly these bytes so that a crash leaves either the old file or the new
// one, never a part: the bytes go to a temporary file in the same directory, are flushed to
// the disk, and the temporary file is renamed over path. An existing file keeps its
// permissions. std::system_error naming the path on failure; the old file is then untouched.
void WriteFileAtomically(const std::filesystem::path& path, std::span<const uint8_t> bytes);

}  // namespace vrh
