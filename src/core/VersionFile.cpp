/*
 * Reads and writes the version integer through the le:: helpers: Read decodes the file's first
 * four bytes, ReadOrCreate falls back to Write(0), and Write hands the four encoded bytes to
 * WriteFileAtomically.
 */
#include "core/VersionFile.h"

#include <cerrno>
#include <system_error>

#include "core/Errors.h"
#include "core/FileHandle.h"
#include "core/LittleEndian.h"

namespace vrh {

int32_t VersionFile::Read() const {
  UniqueFile file = OpenFile(m_path, "rb");
  if (!file)
    throw std::system_error(errno, std::generic_category(), "cannot open " + m_path.string());
  uint8_t bytes[le::kInt32Size];
  if (std::fread(bytes, 1, sizeof bytes, file.get()) != sizeof bytes) {
    throw ReadError("version file " + m_path.string() + " holds fewer than four bytes");
  }
  return le::GetInt32(bytes);
}

int32_t VersionFile::ReadOrCreate() const {
  std::error_code error;
  // The error_code overload of exists returns false when the path cannot be examined, so that case
  // also goes to Write(0) instead of Read.
  if (std::filesystem::exists(m_path, error)) return Read();
  Write(0);
  return 0;
}

void VersionFile::Write(int32_t version) const {
  uint8_t bytes[le::kInt32Size];
  le::PutInt32(bytes, version);
  WriteFileAtomically(m_path, bytes);
}

}  // namespace vrh
