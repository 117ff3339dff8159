/*
 * Writes package content to disk in two ways: PendingFile and WriteFileFrom replace a file through
 * a temporary name that is renamed over the target only after every byte is written, while
 * WriteNewFileFrom writes directly to the target and returns a Blake2b digest of the bytes.
 * Failures from the replacement machinery are turned into FileCreateError, the error the callers
 * expect.
 */
#include "core/PendingFile.h"

#include <cerrno>
#include <string>
#include <system_error>
#include <utility>

#include "core/Errors.h"
#include "core/FileHandle.h"

namespace vrh {

// The prefix, not the target's name, marks the temporary file: the start-up sweep recognises
// our own leftovers by it alone.
PendingFile::PendingFile(std::filesystem::path target) {
  // The temporary file sits beside the target, in the same directory, where the final rename can
  // replace it.
  std::filesystem::path stem = target.parent_path() / kTemporaryPrefix;
  try {
    m_file.emplace(std::move(target), FileReplacement::Options{.temporaryStem = std::move(stem),
                                                               .keepLinks = false,
                                                               .rewriteInPlaceWhenNeeded = false});
  } catch (const std::system_error& error) {
    // Rethrown as FileCreateError so callers handle one error type for every failed write.
    throw FileCreateError(error.what());
  }
}

void PendingFile::Commit() {
  try {
    m_file->Commit();
  } catch (const std::system_error& error) {
    throw FileCreateError(error.what());
  }
}

void WriteFileFrom(ByteSource& source, size_t size, const std::filesystem::path& target) {
  PendingFile pending(target);
  // A throw here skips Commit, so the target never receives a partly copied file.
  source.CopyBytes(size, pending.get());
  pending.Commit();
}

Blake2b::Digest WriteNewFileFrom(ByteSource& source, size_t size,
                                 const std::filesystem::path& target) {
  const auto fail = [&target](const char* what) {
    // errno is read when fail runs, so the message reports the failure of the call just made.
    throw FileCreateError(what + (" " + target.string()) + ": " +
                          std::generic_category().message(errno));
  };
  UniqueFile file = OpenFile(target, "wb");
  if (!file) fail("cannot create");
  Blake2b digest;
  source.ForEachView(size, [&](std::span<const uint8_t> view) {
    if (std::fwrite(view.data(), 1, view.size(), file.get()) != view.size()) fail("cannot write");
    digest.Update(view);
  });
  // release() hands the stream to fclose so UniqueFile does not close it a second time; fclose
  // flushes buffered data, so its failure counts as a write failure.
  if (std::fclose(file.release()) != 0) fail("cannot write");
  // The digest covers exactly the bytes written, in order.
  return digest.Finish();
}

}  // namespace vrh
