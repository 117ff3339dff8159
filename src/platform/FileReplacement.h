#pragma once

#include <cstdio>
#include <filesystem>

namespace vrh {

// A new file that replaces target once complete: written under a free temporary name in
// target's directory (never following a link nor replacing an entry there), with target's
// permissions when target is a regular file, and renamed over target by Commit. Until then, or
// when anything fails, target stays as it was and the temporary file is removed. Failures throw
// std::system_error naming target.
class FileReplacement {
 public:
  explicit FileReplacement(std::filesystem::path target);
  ~FileReplacement();
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  // Where the new content goes, until Commit.
  std::FILE* Stream() const { return m_stream; }
  // Forces what was written so far to the disk.
  void FlushToDisk();
  // Closes the temporary file and renames it over target.
  void Commit();

 private:
  [[noreturn]] void Fail(const char* what, int cause) const;

  std::filesystem::path m_target;
  std::filesystem::path m_temp;
  std::FILE* m_stream = nullptr;
};

}  // namespace vrh
