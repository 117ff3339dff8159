/*
 * Writes a file's new content to a temporary beside it and puts it in place by rename on Commit,
 * so the target holds either its old content or the whole new one. The constructor creates the
 * temporary and opens m_stream on it, and FlushToDisk may run before Commit. The destructor closes
 * and removes the temporary when Commit never took the stream. Failures throw system_error naming
 * the target.
 */
#include "platform/FileReplacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <system_error>
#include <utility>

namespace vrh {

// mkostemp creates exclusively: it never follows a symbolic link nor replaces an entry already
// there. A new target gets 0644, an existing regular file keeps its permissions.
FileReplacement::FileReplacement(std::filesystem::path target) : m_target(std::move(target)) {
  // mkostemp replaces the six X's with a unique suffix, so the temporary shares the target's
  // directory and the rename stays within one file system.
  std::string pattern = m_target.string() + ".tmpXXXXXX";
  const int fd = mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) Fail("cannot create a temporary file for", errno);
  m_temp = pattern;
  struct stat existing {};
  const bool replaces = stat(m_target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode);
  // The 07777 mask keeps the permission, setuid, setgid and sticky bits and drops the file-type
  // bits of st_mode.
  const mode_t mode = replaces ? existing.st_mode & 07777 : 0644;
  m_stream = fchmod(fd, mode) == 0 ? fdopen(fd, "wb") : nullptr;
  if (!m_stream) {
    const int cause = errno;
    close(fd);
    unlink(m_temp.c_str());
    Fail("cannot create", cause);
  }
}

FileReplacement::~FileReplacement() {
  if (!m_stream) return;
  std::fclose(m_stream);
  unlink(m_temp.c_str());
}

void FileReplacement::FlushToDisk() {
  if (std::fflush(m_stream) != 0 || fsync(fileno(m_stream)) != 0) Fail("cannot flush", errno);
}

void FileReplacement::Commit() {
  // m_stream is nulled before anything can fail, so the destructor does nothing after Commit; on
  // failure Commit removes the temporary itself.
  const bool closed = std::fclose(std::exchange(m_stream, nullptr)) == 0;
  if (!closed || rename(m_temp.c_str(), m_target.c_str()) != 0) {
    const int cause = errno;
    unlink(m_temp.c_str());
    Fail("cannot write", cause);
  }
}

void FileReplacement::Fail(const char* what, int cause) const {
  throw std::system_error(cause, std::generic_category(), what + (" " + m_target.string()));
}

}  // namespace vrh
