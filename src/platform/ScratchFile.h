#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>

namespace vrh {

// A file without a name in a directory, for data too large to keep in memory: it disappears with
// the object, even after a crash. Or, opened by Keep, a named file that stays.
class ScratchFile {
 public:
  // Null when it cannot be created (errno says why).
  static std::unique_ptr<ScratchFile> Create(const std::filesystem::path& dir);
  // The file at path, created empty when missing, which stays when the object goes (bytes a
  // later run reads back); Append writes at its end. Null when it cannot be opened (errno says
  // why).
  static std::unique_ptr<ScratchFile> Keep(const std::filesystem::path& path);
  ~ScratchFile();
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;

  // Appends all the bytes; false (errno says why) when they could not all be written.
  bool Append(std::span<const uint8_t> bytes);
  // Fills into with the bytes from offset on; false when they cannot all be read.
  bool ReadAt(int64_t offset, std::span<uint8_t> into) const;

 private:
  explicit ScratchFile(int fd) : m_fd(fd) {}

  int m_fd;
};

}  // namespace vrh
