#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vrh {

// Splits a command line or a parameter text into words the way a Windows program's start-up
// code splits its command line, so that texts written for the Windows shell mean the same here:
// - blanks and tabs outside double quotes separate words; runs of them count as one;
// - a double quote starts or ends a quoted part, in which blanks and tabs are kept; inside a
//   quoted part two double quotes in a row stand for one literal double quote;
// - 2n backslashes before a double quote give n backslashes and the quote keeps its meaning;
//   2n+1 backslashes before a double quote give n backslashes and a literal double quote;
// - backslashes anywhere else are kept as they are;
// - a word made only of a quoted part ("") is an empty word.
std::vector<std::string> SplitCommandLine(std::string_view text);

}  // namespace vrh
