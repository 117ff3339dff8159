#include "platform/FileVersion.h"

#include <array>
#include <optional>
#include <system_error>
#include <vector>

#include "core/FileHandle.h"
#include "platform/ElfVersionNote.h"
#include "platform/PeVersionResource.h"
#include "platform/StrToInt.h"

namespace vrh {
namespace {

std::optional<std::string> ReadVersionText(const std::filesystem::path& fileName) {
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

}  // namespace

std::string FileVersion::ToString() const {
  return std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(release) + "." +
         std::to_string(build);
}

FileVersion GetFileInformation(const std::filesystem::path& fileName) {
  const std::optional<std::string> text = ReadVersionText(fileName);
  return text ? ParseFileVersionText(*text) : FileVersion{};
}

FileVersion ParseFileVersionText(std::string_view text) {
  FileVersion version;
  for (int32_t* part : std::array{&version.major, &version.minor, &version.release}) {
    const size_t dot = text.find('.');
    if (dot == std::string_view::npos) return version;
    *part = StrToInt(text.substr(0, dot));
    text.remove_prefix(dot + 1);
  }
  version.build = StrToInt(text);
  return version;
}

}  // namespace vrh
