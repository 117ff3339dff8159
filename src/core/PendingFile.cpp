#include "core/PendingFile.h"

#include <system_error>
#include <utility>

#include "core/Errors.h"

namespace vrh {

// The prefix, not the target's name, marks the temporary file: the start-up sweep recognises
// our own leftovers by it alone.
PendingFile::PendingFile(std::filesystem::path target) {
  std::filesystem::path stem = target.parent_path() / kTemporaryPrefix;
  try {
    m_file.emplace(std::move(target), FileReplacement::Options{.temporaryStem = std::move(stem),
                                                               .keepLinks = false,
                                                               .rewriteInPlaceWhenNeeded = false});
  } catch (const std::system_error& error) {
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
  source.CopyBytes(size, pending.get());
  pending.Commit();
}

}  // namespace vrh
