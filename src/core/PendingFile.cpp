#include "core/PendingFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>
#include <utility>

#include "core/Errors.h"

namespace vrh {

PendingFile::PendingFile(std::filesystem::path target) : m_target(std::move(target)) {
  const int fd = CreateTemporary();
  struct stat existing {};
  if (stat(m_target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) {
    fchmod(fd, existing.st_mode & 07777);
  }
  m_file.reset(fdopen(fd, "wb"));
  if (!m_file) {
    const int cause = errno;
    close(fd);
    unlink(m_temp.c_str());
    Fail("cannot create", cause);
  }
}

PendingFile::~PendingFile() {
  if (m_file) {
    m_file.reset();
    unlink(m_temp.c_str());
  }
}

void PendingFile::Commit() {
  const bool closed = std::fclose(m_file.release()) == 0;
  if (!closed || rename(m_temp.c_str(), m_target.c_str()) != 0) {
    const int cause = errno;
    unlink(m_temp.c_str());
    Fail("cannot write", cause);
  }
}

// O_EXCL never follows a symbolic link nor replaces an entry already there.
int PendingFile::CreateTemporary() {
  for (int n = 0; n < kMaxTemporaryNames; ++n) {
    m_temp = m_target.parent_path() / (".vrh-part" + std::to_string(n));
    const int fd = open(m_temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) return fd;
    if (errno != EEXIST) break;
  }
  Fail("cannot create", errno);
}

void PendingFile::Fail(const char* what, int cause) const {
  throw FileCreateError(std::string(what) + " " + m_target.string() + ": " +
                        std::generic_category().message(cause));
}

void WriteFileFrom(ByteSource& source, size_t size, const std::filesystem::path& target) {
  PendingFile pending(target);
  source.CopyBytes(size, pending.get());
  pending.Commit();
}

}  // namespace vrh
