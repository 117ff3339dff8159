#pragma once

#include <cstddef>
#include <cstdio>
#include <filesystem>

#include "core/ByteSource.h"
#include "core/FileHandle.h"

namespace vrh {

// A file written under a temporary name in its target's directory and renamed over the target
// once complete: a cut stream or a failed write leaves the old file, or none, never a part.
// An existing target's permissions carry over. FileCreateError names the target on failure.
class PendingFile {
 public:
  explicit PendingFile(std::filesystem::path target);
  // Removes the temporary file unless Commit renamed it.
  ~PendingFile();
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;

  std::FILE* get() const { return m_file.get(); }

  // Closes the temporary file and renames it over the target.
  void Commit();

 private:
  // Bounds the search for a free temporary name.
  static constexpr int kMaxTemporaryNames = 100;

  int CreateTemporary();
  [[noreturn]] void Fail(const char* what, int cause) const;

  std::filesystem::path m_target;
  std::filesystem::path m_temp;
  UniqueFile m_file;
};

// Replaces target with the next size bytes of source, through a PendingFile: target changes only
// once all of them are written. ReadError when fewer remain, FileCreateError when the file
// cannot be written.
void WriteFileFrom(ByteSource& source, size_t size, const std::filesystem::path& target);

}  // namespace vrh
