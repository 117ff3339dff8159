/*
 * Holds bytes on one descriptor that grows by appending and is read back at any offset. Create
 * makes an anonymous file in dir that vanishes when closed. Keep opens or creates a named file in
 * append mode and keeps what it already holds. Both return null on failure.
 */
#include "platform/ScratchFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

namespace vrh {

std::unique_ptr<ScratchFile> ScratchFile::Create(const std::filesystem::path& dir) {
  std::string pattern = (dir / ".vrh-download-XXXXXX").string();
  const int fd = mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) return nullptr;
  // Unlinked at once, so the data lives only as long as the descriptor.
  unlink(pattern.c_str());
  return std::unique_ptr<ScratchFile>(new ScratchFile(fd));
}

std::unique_ptr<ScratchFile> ScratchFile::Keep(const std::filesystem::path& path) {
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return nullptr;
  return std::unique_ptr<ScratchFile>(new ScratchFile(fd));
}

ScratchFile::~ScratchFile() {
  close(m_fd);
}

bool ScratchFile::Append(std::span<const uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(m_fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    // A zero-byte write would loop forever, so it counts as a failure like an error.
    if (written <= 0) return false;
    bytes = bytes.subspan(static_cast<size_t>(written));
  }
  return true;
}

bool ScratchFile::ReadAt(int64_t offset, std::span<uint8_t> into) const {
  size_t filled = 0;
  while (filled < into.size()) {
    const ssize_t got = pread(m_fd, into.data() + filled, into.size() - filled,
                              offset + static_cast<int64_t>(filled));
    if (got < 0 && errno == EINTR) continue;
    // Zero means the file ended before into was filled, which also fails.
    if (got <= 0) return false;
    filled += static_cast<size_t>(got);
  }
  return true;
}

}  // namespace vrh
