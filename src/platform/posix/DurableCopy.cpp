/*
 * Copies a file into a FileReplacement whose temporary sits hidden beside the target, moving the
 * bytes inside the kernel with sendfile. The bytes are flushed to disk before the constructor
 * returns. FlushFolder fsyncs a directory.
 */
#include "platform/DurableCopy.h"

#include <fcntl.h>
#include <sys/sendfile.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

#include "platform/posix/UniqueFd.h"

namespace vrh {
namespace {

namespace fs = std::filesystem;

// ".NAME." beside the target: hidden from listings while it is written.
std::string HiddenStem(const fs::path& target) {
  std::string stem = ".";
  stem += target.filename().string();
  stem += ".";
  return stem;
}

[[noreturn]] void Fail(const std::string& what, const fs::path& path) {
  throw std::system_error(errno, std::generic_category(), what + " " + path.string());
}

// Copies every byte of from (from its start) to to, inside the kernel.
void CopyAll(int from, int to, const fs::path& source) {
  for (;;) {
    // Each call asks for at most 1 GiB; the null offset makes sendfile read from and advance the
    // source's own file position, so the loop resumes where the last call stopped.
    const ssize_t copied = sendfile(to, from, nullptr, size_t{1} << 30);
    // Zero bytes copied means the end of the source was reached.
    if (copied == 0) return;
    if (copied > 0) continue;
    if (errno == EINTR) continue;
    Fail("cannot copy", source);
  }
}

FileReplacement::Options HiddenBeside(const fs::path& target) {
  FileReplacement::Options options;
  options.temporaryStem = target.parent_path() / HiddenStem(target);
  return options;
}

}  // namespace

DurableCopy::DurableCopy(const fs::path& source, const fs::path& target)
    : m_copy(target, HiddenBeside(target)) {
  const UniqueFd from(open(source.c_str(), O_RDONLY | O_CLOEXEC));
  if (!from) Fail("cannot open", source);
  // The bytes go straight to the descriptor beneath the replacement's stream, bypassing its
  // buffer, and FlushToDisk then fsyncs them.
  CopyAll(from.get(), fileno(m_copy.Stream()), source);
  m_copy.FlushToDisk();
}

void DurableCopy::FlushFolder(const fs::path& dir) {
  // An empty parent path, as a bare file name yields, stands for the current directory.
  const fs::path folder = dir.empty() ? fs::path(".") : dir;
  const UniqueFd fd(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!fd || fsync(fd.get()) != 0) Fail("cannot flush the folder", folder);
}

}  // namespace vrh
