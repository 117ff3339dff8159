#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// The deployment's file names come from a file system that ignores letter case ("VRHC.dat",
// "vrhc.dat" and "VRHC.DAT" are one file). These helpers give that behaviour everywhere.
namespace vrh {

// The name with ASCII letters lower-cased: the key under which names that are equal without
// regard to case meet.
std::string ToLowerAscii(std::string_view name);

// The name with ASCII letters upper-cased ("vrh" gives "VRH", the downloaded launcher's name).
std::string ToUpperAscii(std::string_view name);

// True when a and b are equal with ASCII letters compared without regard to case.
bool EqualsNoCase(std::string_view a, std::string_view b);

// The name fit for a terminal or a log: control characters (below 0x20, and 0x7f) are shown as
// \xNN, so that a name cannot move the cursor or change the terminal.
std::string EscapeControls(std::string_view name);

// The entry of dir whose name equals name without regard to case: the exact spelling when it
// exists, otherwise the first match in name order. When nothing matches, dir / name, the
// spelling a new file gets.
std::filesystem::path ResolveNoCase(const std::filesystem::path& dir, std::string_view name);

}  // namespace vrh
