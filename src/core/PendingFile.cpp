#include "core/PendingFile.h"

#include <system_error>
#include <utility>

#include "core/Errors.h"

namespace vrh {

PendingFile::PendingFile(std::filesystem::path target) {
  try {
    m_file.emplace(std::move(target));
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
