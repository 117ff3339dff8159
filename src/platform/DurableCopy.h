#pragma once

#include <filesystem>

#include "files/FileReplacement.h"

namespace vrh {

// A copy of source made ready beside target, put in place by Commit, so that readers of
// target's directory, and the disk after a crash, see either the old target (or none) or the
// whole copy, never a part: the bytes go to a hidden temporary file in target's directory and
// are flushed to the disk when the object is made; Commit renames the temporary file over
// target. Copies made ready first and committed one after the other appear back to back, however
// large they are; FlushFolder then makes the renames last. A new copy is readable by everyone
// and writable by its owner (mode 0644), whatever the creation mask; a replaced file keeps its
// permissions. std::system_error naming the file on failure; target is then untouched, and a
// copy not committed leaves no temporary file.
class DurableCopy {
 public:
  DurableCopy(const std::filesystem::path& source, const std::filesystem::path& target);

  void Commit() { m_copy.Commit(); }

  // Flushes the renames made in dir to the disk.
  static void FlushFolder(const std::filesystem::path& dir);

 private:
  FileReplacement m_copy;
};

}  // namespace vrh
