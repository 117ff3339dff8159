#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/ProgramPaths.h"

namespace vrh {

// A file the record of installed files names that is not as its patch wrote it.
struct FileFault {
  enum class Kind { kMissing, kDamaged };
  Kind kind = Kind::kMissing;
  std::string path;  // as the record has it
  int32_t patch = 0;  // the patch that carries its latest version
};

// What CheckInstallation found.
struct InstallationCheck {
  // False when the program directory holds no record of installed files: nothing was checked.
  bool recordFound = false;
  size_t filesChecked = 0;
  // In the order of their paths, without regard to letter case.
  std::vector<FileFault> faults;
  // The installed patches (1 to the data version file's) the record does not cover: what
  // only they wrote was installed before the launcher kept a record, and is not checked.
  std::vector<int32_t> uncovered;

  // The patches to fetch again, each with the comparison keys (InstalledFiles::ComparisonKey)
  // of the faulty files whose latest version it carries.
  std::map<int32_t, std::set<std::string>> FaultsByPatch() const;
  std::vector<int32_t> PatchesToFetch() const;
};

// Compares every file of the program directory's record with what its patch wrote: missing
// when it does not exist (or is no regular file), damaged when its size or its digest differs.
// Files are found without regard to letter case, as an extraction finds them. ReadError when
// the record or the data version file is not one.
InstallationCheck CheckInstallation(const ProgramPaths& paths);

}  // namespace vrh
