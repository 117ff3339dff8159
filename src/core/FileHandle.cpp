/*
 * Opens, reads and atomically replaces files through stdio, reporting failures as
 * std::system_error carrying errno and the path.
 */
#include "core/FileHandle.h"

#include <cerrno>
#include <string>
#include <system_error>

#include "files/FileReplacement.h"
#include "files/StdioFile.h"

namespace vrh {
namespace {

// Reads errno when thrown, so it must be called straight after the failing call.
[[noreturn]] void ThrowErrno(const std::string& what, const std::filesystem::path& path) {
  throw std::system_error(errno, std::generic_category(), what + " " + path.string());
}

}  // namespace

UniqueFile OpenFile(const std::filesystem::path& path, const char* mode) {
  return UniqueFile(OpenStdioFile(path, mode));
}

std::vector<uint8_t> ReadWholeFile(const std::filesystem::path& path, size_t maxBytes) {
  UniqueFile file = OpenFile(path, "rb");
  if (!file) ThrowErrno("cannot open", path);
  std::vector<uint8_t> bytes;
  uint8_t block[64 * 1024];
  size_t got;
  while ((got = std::fread(block, 1, sizeof block, file.get())) > 0) {
    // Written as a subtraction so size plus got cannot overflow; with maxBytes 100, 90 held and 20
    // read, 20 > 10 throws.
    if (got > maxBytes - bytes.size()) {
      throw std::system_error(std::make_error_code(std::errc::file_too_large),
                              "larger than " + std::to_string(maxBytes) + " bytes: " +
                                  path.string());
    }
    bytes.insert(bytes.end(), block, block + got);
  }
  // fread returning 0 ends the loop on both end of file and error; ferror tells them apart.
  if (std::ferror(file.get())) ThrowErrno("cannot read", path);
  return bytes;
}

void WriteFileAtomically(const std::filesystem::path& path, std::span<const uint8_t> bytes) {
  FileReplacement file(path,
                       {.temporaryStem = {}, .keepLinks = true, .rewriteInPlaceWhenNeeded = true});
  // Empty bytes skip fwrite, and an empty file is still committed.
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file.Stream()) != bytes.size()) {
    ThrowErrno("cannot write", path);
  }
  // Flushed before Commit so the replacement only publishes data already on the disk.
  file.FlushToDisk();
  file.Commit();
}

}  // namespace vrh
