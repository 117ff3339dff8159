#include "platform/FileVersionText.h"

#include <system_error>
#include <vector>

#include "core/FileHandle.h"
#include "platform/ElfVersionNote.h"
#include "platform/PeVersionResource.h"

namespace vrh {

std::optional<std::string> ReadFileVersionText(const std::filesystem::path& fileName) {
  std::vector<uint8_t> bytes;
  try {
    bytes = ReadWholeFile(fileName);
  } catch (const std::system_error&) {
    return std::nullopt;
  }
  if (LooksLikePe(bytes)) return ReadPeFileVersion(bytes);
  if (LooksLikeElf(bytes)) return ReadElfVersionNote(bytes);
  return std::nullopt;
}

}  // namespace vrh
