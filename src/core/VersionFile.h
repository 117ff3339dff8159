#pragma once

#include <cstdint>
#include <filesystem>

namespace vrh {

// A version file ("vrh.dat", "VRHC.dat"): one signed 32-bit integer, least significant byte
// first, in the file's first four bytes. Bytes after the fourth are ignored.
class VersionFile {
 public:
  explicit VersionFile(std::filesystem::path path) : m_path(std::move(path)) {}

  const std::filesystem::path& Path() const { return m_path; }

  // ReadError when the file holds fewer than four bytes; std::system_error when it cannot be
  // opened.
  int32_t Read() const;
  // Reads the file, or creates it holding 0 when it does not exist.
  int32_t ReadOrCreate() const;
  // Replaces the file by exactly four bytes, atomically: a crash never leaves a short file.
  void Write(int32_t version) const;

 private:
  std::filesystem::path m_path;
};

}  // namespace vrh
