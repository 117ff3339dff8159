#pragma once

#include <cstddef>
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

// The whole content of a file; std::system_error naming the path when it cannot be read, or
// with std::errc::file_too_large once it holds more than maxBytes (memory stays bounded).
std::vector<uint8_t> ReadWholeFile(const std::filesystem::path& path,
                                   size_t maxBytes = SIZE_MAX);

// Replaces path with exactly these bytes so that a crash leaves either the old file or the new
// one, never a part: the bytes go to a temporary file in the same directory (path's name,
// ".tmp" and six random characters), are flushed to the disk, and the temporary file is renamed
// over path. An existing file keeps its permissions; a symbolic link stays one, and the file it
// points to is replaced. Where the directory refuses new entries but path is a writable file,
// the file is rewritten in place (not proof against a crash, but the only write possible
// there). std::system_error naming the path and the cause on failure; the old file is then
// untouched, except by a failed in-place rewrite.
void WriteFileAtomically(const std::filesystem::path& path, std::span<const uint8_t> bytes);

}  // namespace vrh
