#pragma once

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string_view>

#include "core/Blake2b.h"
#include "core/ByteSource.h"
#include "files/FileReplacement.h"

namespace vrh {

// A file written under a temporary name in its target's directory and renamed over the target
// once complete: a cut stream or a failed write leaves the old file, or none, never a part.
// An existing target's permissions carry over. FileCreateError names the target on failure.
class PendingFile {
 public:
  // The temporary file's name is this prefix and six random characters.
  static constexpr std::string_view kTemporaryPrefix = ".vrh-part";

  explicit PendingFile(std::filesystem::path target);

  std::FILE* get() const { return m_file->Stream(); }

  // Closes the temporary file and renames it over the target.
  void Commit();

 private:
  std::optional<FileReplacement> m_file;
};

// Replaces target with the next size bytes of source, through a PendingFile: target changes only
// once all of them are written. ReadError when fewer remain, FileCreateError when the file
// cannot be written.
void WriteFileFrom(ByteSource& source, size_t size, const std::filesystem::path& target);

// Writes the next size bytes of source straight to target, created or emptied: only for a
// directory nothing reads until the writing has ended whole (a staging directory), where a
// file cut short goes with the directory. Returns the bytes' digest, taken as they pass.
// Throws as WriteFileFrom does.
Blake2b::Digest WriteNewFileFrom(ByteSource& source, size_t size,
                                 const std::filesystem::path& target);

}  // namespace vrh
