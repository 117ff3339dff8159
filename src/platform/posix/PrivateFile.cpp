/*
 * Creates a new file that only its owner may read and write, and writes the bytes durably. It
 * refuses a path that already exists or is a symbolic link. On any later failure it removes the
 * partial file before throwing.
 */
#include "platform/PrivateFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <system_error>

namespace vrh {
namespace {

[[noreturn]] void Fail(const char* what, const std::filesystem::path& path, int cause) {
  throw std::system_error(cause, std::generic_category(), what + (" " + path.string()));
}

}  // namespace

void WritePrivateFile(const std::filesystem::path& path, std::span<const uint8_t> bytes) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) Fail("cannot create", path, errno);
  // The creation mask may have taken bits; the owner must keep reading and writing it.
  std::FILE* stream = fchmod(fd, 0600) == 0 ? fdopen(fd, "wb") : nullptr;
  if (!stream) {
    const int cause = errno;
    close(fd);
    unlink(path.c_str());
    Fail("cannot create", path, cause);
  }
  // An empty span skips fwrite, but fflush and fsync still run so the empty file reaches the disk.
  const bool written =
      (bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), stream) == bytes.size()) &&
      std::fflush(stream) == 0 && fsync(fd) == 0;
  // errno is saved before fclose can change it, so a failed write reports its own cause rather
  // than fclose's.
  const int cause = errno;
  if (std::fclose(stream) != 0 || !written) {
    unlink(path.c_str());
    Fail("cannot write", path, written ? errno : cause);
  }
}

}  // namespace vrh
