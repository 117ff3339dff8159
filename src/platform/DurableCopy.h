#pragma once

#include <filesystem>

namespace vrh {

// Puts a copy of source at target so that readers of target's directory, and the disk after a
// crash, see either the old target (or none) or the whole copy, never a part: the bytes go to a
// hidden temporary file in target's directory, are flushed to the disk, the temporary file is
// renamed over target and the directory is flushed too, so copies made one after the other
// reach the disk in that order. A new copy is readable by everyone and writable by its owner
// (mode 0644), whatever the creation mask; a replaced file keeps its permissions.
// std::system_error naming the file on failure; target is then untouched and no temporary file
// is left.
void CopyFileDurably(const std::filesystem::path& source, const std::filesystem::path& target);

}  // namespace vrh
