#pragma once

#include <cstdio>
#include <filesystem>
#include <string_view>
#include <utility>

namespace vrh {

// A new file that replaces target once complete: written under a free temporary name in
// target's directory (never following a link nor replacing an entry there), with target's
// permissions when target is a regular file, and renamed over target by Commit. Until then, or
// when anything fails, target stays as it was and the temporary file is removed. Failures throw
// std::system_error naming target and the cause.
class FileReplacement {
 public:
  // The temporary file's name unless Options say otherwise: target's, this suffix and six
  // random characters.
  static constexpr std::string_view kTemporarySuffix = ".tmp";

  struct Options {
    // The temporary file is named by this path and six random characters; it must lie in
    // target's directory. Empty for target's name and kTemporarySuffix.
    std::filesystem::path temporaryStem;
    // A symbolic link stays one: the file it finally points to is replaced.
    bool keepLinks = false;
    // Where target's directory takes no new entries but target is a writable file (a shared
    // installation), target itself is rewritten and cut to length at Commit: not proof against
    // a crash, but the only write possible there.
    bool rewriteInPlaceWhenNeeded = false;
  };

  explicit FileReplacement(std::filesystem::path target) : FileReplacement(std::move(target), {}) {}
  FileReplacement(std::filesystem::path target, const Options& options);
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
  int CreateTemporary(const Options& options);
  void OpenInPlace();
  void CommitInPlace();
  [[noreturn]] void Fail(const char* what, int cause) const;

  std::filesystem::path m_target;
  std::filesystem::path m_temp;
  std::FILE* m_stream = nullptr;
  bool m_inPlace = false;
};

}  // namespace vrh
