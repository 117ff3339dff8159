#include "platform/DirectoryLock.h"

#include <windows.h>

#include <io.h>

#include <cerrno>
#include <system_error>

namespace vrh {

// Windows locks no directory, but its sharing rules do the same: the directory is opened to add
// files while sharing it only for reading, so a second such open, in this process or another,
// fails with a sharing violation until the handle closes (also when the process ends). Opening
// it to list it, to watch it or as a process's current directory, and the files inside, stay
// free; deleting or renaming the directory itself waits for the lock's end. (A current
// directory's handle does not share the right to delete: asking for it made a launcher started
// in its own directory, as a shortcut starts it, find the directory locked, and kept the patch
// swapper, started there while the lock is held, from starting.) The handle lives in the
// descriptor table of the C runtime, where UniqueFd closes it.
std::optional<DirectoryLock> DirectoryLock::TryLock(const std::filesystem::path& dir) {
  const HANDLE handle =
      CreateFileW(dir.c_str(), FILE_ADD_FILE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                  FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    if (error == ERROR_SHARING_VIOLATION) return std::nullopt;
    throw std::system_error(static_cast<int>(error), std::system_category(),
                            "cannot lock " + dir.string());
  }
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), 0);
  if (fd < 0) {
    CloseHandle(handle);
    throw std::system_error(EMFILE, std::generic_category(), "cannot lock " + dir.string());
  }
  return DirectoryLock(UniqueFd(fd));
}

}  // namespace vrh
