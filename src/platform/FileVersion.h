#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "core/VersionNumbers.h"

namespace vrh {

// The file version of a program: the text "\StringFileInfo\040904E4\FileVersion" of a Windows
// executable's version resource, or the version note of our own Linux builds, read as
// ParseFileVersionText does. 0.0.0.0 for any other file, a missing one, or one whose layout is
// broken. ConvertError when the text holds a part that is not a decimal integer.
FileVersion GetFileInformation(const std::filesystem::path& fileName);

// The same for a program's bytes: the version resource of a Windows executable or our note in an
// ELF file, read with the readers of this layer on every system.
FileVersion FileVersionOf(std::span<const uint8_t> program);

// Reads "major.minor.release.build". Each of the first three numbers is the text before the
// next "."; where no "." is left the reading stops and the remaining numbers stay 0 ("1.2"
// gives 1.0.0.0, "1, 2, 3, 4" gives 0.0.0.0). The build number is all the text after the third
// ".". ConvertError (StrToInt) for a part that is read but is not a decimal integer.
FileVersion ParseFileVersionText(std::string_view text);

}  // namespace vrh
