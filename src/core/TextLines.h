#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vrh {

// Splits text into lines as a string list loads them: a line ends with CR LF, LF or CR, and a
// line end at the very end opens no further line.
std::vector<std::string> SplitLines(std::string_view text);

// Removes blanks and control characters (every character up to ' ') from both ends.
std::string TrimControls(std::string_view text);

}  // namespace vrh
