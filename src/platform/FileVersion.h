#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace vrh {

// The four numbers of a program's file version.
struct FileVersion {
  int32_t major = 0;
  int32_t minor = 0;
  int32_t release = 0;
  int32_t build = 0;

  // "major.minor.release.build".
  std::string ToString() const;

  bool operator==(const FileVersion&) const = default;
};

// The file version of a program: the text "\StringFileInfo\040904E4\FileVersion" of a Windows
// executable's version resource, or the version note of our own Linux builds, read as
// ParseFileVersionText does. 0.0.0.0 for any other file, a missing one, or one whose layout is
// broken. ConvertError when the text holds a part that is not a decimal integer.
FileVersion GetFileInformation(const std::filesystem::path& fileName);

// Reads "major.minor.release.build". Each of the first three numbers is the text before the
// next "."; where no "." is left the reading stops and the remaining numbers stay 0 ("1.2"
// gives 1.0.0.0, "1, 2, 3, 4" gives 0.0.0.0). The build number is all the text after the third
// ".". ConvertError (StrToInt) for a part that is read but is not a decimal integer.
FileVersion ParseFileVersionText(std::string_view text);

}  // namespace vrh
