#pragma once

#include <filesystem>
#include <optional>
#include <utility>

#include "platform/posix/UniqueFd.h"

namespace vrh {

// An advisory, exclusive lock on a directory, held by at most one process (or object) at a
// time among those that take it this way. The directory itself is locked, so no lock file has
// to be created (the directory may take no new entries) or is ever left behind. The system
// drops the lock when the object goes and when its process ends, killed or not.
class DirectoryLock {
 public:
  // Takes the lock without waiting: nothing when someone else holds it. std::system_error
  // naming the directory when it cannot be opened or locked for another reason.
  static std::optional<DirectoryLock> TryLock(const std::filesystem::path& dir);

 private:
  explicit DirectoryLock(UniqueFd fd) : m_fd(std::move(fd)) {}

  UniqueFd m_fd;
};

}  // namespace vrh
