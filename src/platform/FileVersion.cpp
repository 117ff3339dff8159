#include "platform/FileVersion.h"

#include <array>
#include <optional>

#include "platform/FileVersionText.h"
#include "platform/StrToInt.h"

namespace vrh {

std::string FileVersion::ToString() const {
  return std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(release) + "." +
         std::to_string(build);
}

FileVersion GetFileInformation(const std::filesystem::path& fileName) {
  const std::optional<std::string> text = ReadFileVersionText(fileName);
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
