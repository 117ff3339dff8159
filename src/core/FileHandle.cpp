#include "core/FileHandle.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

namespace vrh {
namespace {

[[noreturn]] void ThrowErrno(const std::string& what, const std::filesystem::path& path) {
  throw std::system_error(errno, std::generic_category(), what + " " + path.string());
}

// Removes the temporary file unless the rename has consumed it.
class TemporaryFile {
 public:
  explicit TemporaryFile(const std::filesystem::path& target)
      : m_path(target.string() + ".tmpXXXXXX") {
    m_fd = mkstemp(m_path.data());
    if (m_fd < 0) ThrowErrno("cannot create a temporary file for", target);
  }
  ~TemporaryFile() {
    if (m_fd >= 0) close(m_fd);
    if (!m_renamed) unlink(m_path.c_str());
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  int fd() const { return m_fd; }
  const std::string& path() const { return m_path; }
  void closeOrThrow(const std::filesystem::path& target) {
    const int fd = m_fd;
    m_fd = -1;
    if (close(fd) != 0) ThrowErrno("cannot write", target);
  }
  void markRenamed() { m_renamed = true; }

 private:
  std::string m_path;
  int m_fd = -1;
  bool m_renamed = false;
};

void WriteAll(int fd, std::span<const uint8_t> bytes, const std::filesystem::path& target) {
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) ThrowErrno("cannot write", target);
    bytes = bytes.subspan(static_cast<size_t>(written));
  }
}

}  // namespace

UniqueFile OpenFile(const std::filesystem::path& path, const char* mode) {
  return UniqueFile(std::fopen(path.c_str(), mode));
}

std::vector<uint8_t> ReadWholeFile(const std::filesystem::path& path) {
  UniqueFile file = OpenFile(path, "rb");
  if (!file) ThrowErrno("cannot open", path);
  std::vector<uint8_t> bytes;
  uint8_t block[64 * 1024];
  size_t got;
  while ((got = std::fread(block, 1, sizeof block, file.get())) > 0) {
    bytes.insert(bytes.end(), block, block + got);
  }
  if (std::ferror(file.get())) ThrowErrno("cannot read", path);
  return bytes;
}

void WriteFileAtomically(const std::filesystem::path& path, std::span<const uint8_t> bytes) {
  TemporaryFile temp(path);
  struct stat existing {};
  const mode_t mode = stat(path.c_str(), &existing) == 0 ? existing.st_mode & 07777 : 0644;
  if (fchmod(temp.fd(), mode) != 0) ThrowErrno("cannot set the permissions of", path);
  WriteAll(temp.fd(), bytes, path);
  if (fsync(temp.fd()) != 0) ThrowErrno("cannot flush", path);
  temp.closeOrThrow(path);
  if (rename(temp.path().c_str(), path.c_str()) != 0) ThrowErrno("cannot replace", path);
  temp.markRenamed();
}

void WritePrivateFile(const std::filesystem::path& path, std::span<const uint8_t> bytes) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) ThrowErrno("cannot create", path);
  try {
    // The creation mask may have taken bits; the owner must keep reading and writing it.
    if (fchmod(fd, 0600) != 0) ThrowErrno("cannot set the permissions of", path);
    WriteAll(fd, bytes, path);
    if (fsync(fd) != 0) ThrowErrno("cannot flush", path);
  } catch (...) {
    close(fd);
    unlink(path.c_str());
    throw;
  }
  if (close(fd) != 0) {
    const int cause = errno;
    unlink(path.c_str());
    errno = cause;
    ThrowErrno("cannot write", path);
  }
}

}  // namespace vrh
