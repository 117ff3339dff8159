/*
 * Turns a program's version text into a FileVersion. The text is read from a file or from bytes,
 * and the reader is chosen by the PE or ELF magic. Missing text gives 0.0.0.0.
 */
#include "platform/FileVersion.h"

#include <array>
#include <optional>

#include "platform/ElfVersionNote.h"
#include "platform/FileVersionText.h"
#include "platform/PeVersionResource.h"
#include "platform/StrToInt.h"

namespace vrh {

FileVersion GetFileInformation(const std::filesystem::path& fileName) {
  const std::optional<std::string> text = ReadFileVersionText(fileName);
  return text ? ParseFileVersionText(*text) : FileVersion{};
}

std::optional<std::string> FileVersionTextOf(std::span<const uint8_t> program) {
  // PE is tried first, so bytes starting with "MZ" are never read as ELF.
  if (LooksLikePe(program)) return ReadPeFileVersion(program);
  if (LooksLikeElf(program)) return ReadElfVersionNote(program);
  return std::nullopt;
}

FileVersion FileVersionOf(std::span<const uint8_t> program) {
  const std::optional<std::string> text = FileVersionTextOf(program);
  return text ? ParseFileVersionText(*text) : FileVersion{};
}

FileVersion ParseFileVersionText(std::string_view text) {
  FileVersion version;
  // Fills major, minor and release in turn. With "1.2", major takes "1", no dot follows "2", and
  // the result is 1.0.0.0.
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
