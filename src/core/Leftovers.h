#pragma once

#include <cstddef>

#include "core/ProgramPaths.h"

namespace vrh {

// Removes what interrupted runs of this program left in the program directory tree, and only
// that: PendingFile's temporary files and StagedPatch's staging directories anywhere below it,
// and WriteFileAtomically's temporary files of the settings and version files beside them, and
// the bytes of a download kept to be resumed (launcher_files::kKeptDownloadPrefix) unless they
// lie directly in the program directory and belong to a data patch or client code newer than
// the installed one.
// Symbolic links are not followed; entries that cannot be removed are left. Call it only while
// holding the program directory's update lock (see UpdateLock), so that no other run's files
// in progress are taken. Returns the number of entries removed.
size_t SweepLeftovers(const ProgramPaths& paths);

}  // namespace vrh
