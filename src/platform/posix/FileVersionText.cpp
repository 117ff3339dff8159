#include "platform/FileVersionText.h"

#include <system_error>
#include <vector>

#include "core/FileHandle.h"

namespace vrh {

std::optional<std::string> ReadFileVersionText(const std::filesystem::path& fileName) {
  std::vector<uint8_t> bytes;
  try {
    bytes = ReadWholeFile(fileName);
  } catch (const std::system_error&) {
    return std::nullopt;
  }
  return FileVersionTextOf(bytes);
}

}  // namespace vrh
