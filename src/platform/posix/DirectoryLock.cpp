#include "platform/DirectoryLock.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>
#include <system_error>

namespace vrh {

// flock, not fcntl: its lock belongs to the open file description, so two objects in one
// process exclude each other just as two processes do.
std::optional<DirectoryLock> DirectoryLock::TryLock(const std::filesystem::path& dir) {
  UniqueFd fd(open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!fd) throw std::system_error(errno, std::generic_category(), "cannot open " + dir.string());
  while (flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
    if (errno == EWOULDBLOCK) return std::nullopt;
    if (errno != EINTR) {
      throw std::system_error(errno, std::generic_category(), "cannot lock " + dir.string());
    }
  }
  return DirectoryLock(std::move(fd));
}

}  // namespace vrh
