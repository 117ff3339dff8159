#include "platform/FileVersionText.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>

#include "platform/posix/UniqueFd.h"

namespace vrh {

// The program is mapped rather than read: its version lies in a few pages of a file of many
// megabytes (the launcher reads its own at every start), and only the pages the readers touch
// are loaded. The files read are programs at rest, ours or downloaded, never one being written.
std::optional<std::string> ReadFileVersionText(const std::filesystem::path& fileName) {
  const UniqueFd fd(open(fileName.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat status {};
  if (!fd || fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
  const auto size = static_cast<size_t>(status.st_size);
  if (size == 0) return FileVersionTextOf({});
  void* mapped = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd.get(), 0);
  if (mapped == MAP_FAILED) return std::nullopt;
  std::optional<std::string> text =
      FileVersionTextOf(std::span(static_cast<const uint8_t*>(mapped), size));
  munmap(mapped, size);
  return text;
}

}  // namespace vrh
