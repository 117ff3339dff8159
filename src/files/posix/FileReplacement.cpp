#include "files/FileReplacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <system_error>
#include <utility>

namespace vrh {
namespace {

namespace fs = std::filesystem;

// Where a write of path lands when links are kept: a symbolic link's final target.
fs::path FinalTarget(const fs::path& path) {
  std::error_code error;
  if (!fs::is_symlink(path, error)) return path;
  fs::path real = fs::canonical(path, error);
  return error ? path : real;
}

bool DirectoryRefusesNewEntries(int cause) {
  return cause == EACCES || cause == EPERM;
}

}  // namespace

// A new target gets 0644, an existing regular file keeps its permissions.
FileReplacement::FileReplacement(fs::path target, const Options& options)
    : m_target(options.keepLinks ? FinalTarget(target) : std::move(target)) {
  const int fd = CreateTemporary(options);
  if (fd < 0) {
    OpenInPlace();
    return;
  }
  struct stat existing {};
  const bool replaces = stat(m_target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode);
  const mode_t mode = replaces ? existing.st_mode & 07777 : 0644;
  m_stream = fchmod(fd, mode) == 0 ? fdopen(fd, "wb") : nullptr;
  if (!m_stream) {
    const int cause = errno;
    close(fd);
    unlink(m_temp.c_str());
    Fail("cannot create", cause);
  }
}

// The in-place rewrite cannot be undone: a failure leaves target as far as it was written.
FileReplacement::~FileReplacement() {
  if (!m_stream) return;
  std::fclose(m_stream);
  if (!m_inPlace) unlink(m_temp.c_str());
}

// mkostemp creates exclusively: it never follows a symbolic link nor replaces an entry already
// there, and draws random names until one is free, so leftovers cannot exhaust them. Negative
// when the directory refuses the file and target may be rewritten in place instead.
int FileReplacement::CreateTemporary(const Options& options) {
  std::string pattern = options.temporaryStem.empty()
                            ? m_target.string() + std::string(kTemporarySuffix)
                            : options.temporaryStem.string();
  pattern += "XXXXXX";
  const int fd = mkostemp(pattern.data(), O_CLOEXEC);
  if (fd >= 0) {
    m_temp = pattern;
    return fd;
  }
  const int cause = errno;
  std::error_code error;
  const bool inPlace = options.rewriteInPlaceWhenNeeded && DirectoryRefusesNewEntries(cause) &&
                       fs::is_regular_file(m_target, error);
  if (!inPlace) Fail("cannot create a temporary file for", cause);
  return -1;
}

void FileReplacement::OpenInPlace() {
  const int fd = open(m_target.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) Fail("cannot write", errno);
  m_stream = fdopen(fd, "wb");
  if (!m_stream) {
    const int cause = errno;
    close(fd);
    Fail("cannot write", cause);
  }
  m_inPlace = true;
}

void FileReplacement::FlushToDisk() {
  if (std::fflush(m_stream) != 0 || fsync(fileno(m_stream)) != 0) Fail("cannot flush", errno);
}

void FileReplacement::Commit() {
  if (m_inPlace) {
    CommitInPlace();
    return;
  }
  const bool closed = std::fclose(std::exchange(m_stream, nullptr)) == 0;
  if (!closed || rename(m_temp.c_str(), m_target.c_str()) != 0) {
    const int cause = errno;
    unlink(m_temp.c_str());
    Fail("cannot write", cause);
  }
}

// The file is cut to what was written this time, then flushed.
void FileReplacement::CommitInPlace() {
  const bool written = std::fflush(m_stream) == 0 &&
                       ftruncate(fileno(m_stream), ftello(m_stream)) == 0 &&
                       fsync(fileno(m_stream)) == 0;
  const int cause = errno;
  const bool closed = std::fclose(std::exchange(m_stream, nullptr)) == 0;
  if (!written) Fail("cannot write", cause);
  if (!closed) Fail("cannot write", errno);
}

void FileReplacement::Fail(const char* what, int cause) const {
  throw std::system_error(cause, std::generic_category(), what + (" " + m_target.string()));
}

}  // namespace vrh
