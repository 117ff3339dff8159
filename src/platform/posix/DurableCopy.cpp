#include "platform/DurableCopy.h"

#include <fcntl.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <system_error>

#include "platform/posix/UniqueFd.h"

namespace vrh {
namespace {

namespace fs = std::filesystem;

constexpr mode_t kPublishedMode = 0644;

[[noreturn]] void Fail(const std::string& what, const fs::path& path) {
  throw std::system_error(errno, std::generic_category(), what + " " + path.string());
}

// Copies every byte of from (from its start) to to, inside the kernel.
void CopyAll(int from, int to, const fs::path& source) {
  for (;;) {
    const ssize_t copied = sendfile(to, from, nullptr, size_t{1} << 30);
    if (copied == 0) return;
    if (copied > 0) continue;
    if (errno == EINTR) continue;
    Fail("cannot copy", source);
  }
}

// The temporary file, removed unless it was renamed over the target.
class HiddenCopy {
 public:
  explicit HiddenCopy(const fs::path& target) : m_path(TemplateFor(target)) {
    m_fd = UniqueFd(mkostemp(m_path.data(), O_CLOEXEC));
    if (!m_fd) Fail("cannot create a temporary file beside", target);
  }
  ~HiddenCopy() {
    if (!m_renamed) unlink(m_path.c_str());
  }
  HiddenCopy(const HiddenCopy&) = delete;
  HiddenCopy& operator=(const HiddenCopy&) = delete;

  int fd() const { return m_fd.get(); }

  void RenameOver(const fs::path& target) {
    const int fd = m_fd.get();
    if (fsync(fd) != 0) Fail("cannot flush", target);
    m_fd.reset();
    if (rename(m_path.c_str(), target.c_str()) != 0) Fail("cannot replace", target);
    m_renamed = true;
  }

 private:
  // ".NAME.XXXXXX" beside the target, built by appending: GCC 12 at -O3 takes "." + name for an
  // overlapping copy.
  static std::string TemplateFor(const fs::path& target) {
    std::string name = ".";
    name += target.filename().string();
    name += ".XXXXXX";
    return (target.parent_path() / name).string();
  }

  std::string m_path;
  UniqueFd m_fd;
  bool m_renamed = false;
};

void SyncDirectory(const fs::path& dir) {
  const UniqueFd fd(open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!fd || fsync(fd.get()) != 0) Fail("cannot flush the folder", dir);
}

}  // namespace

void CopyFileDurably(const fs::path& source, const fs::path& target) {
  const UniqueFd from(open(source.c_str(), O_RDONLY | O_CLOEXEC));
  if (!from) Fail("cannot open", source);
  HiddenCopy copy(target);
  if (fchmod(copy.fd(), kPublishedMode) != 0) Fail("cannot set the permissions of", target);
  CopyAll(from.get(), copy.fd(), source);
  copy.RenameOver(target);
  const fs::path dir = target.parent_path();
  SyncDirectory(dir.empty() ? fs::path(".") : dir);
}

}  // namespace vrh
