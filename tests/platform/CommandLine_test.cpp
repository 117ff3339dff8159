/*
 * Checks SplitCommandLine against a table. Blanks separate words, and quotes group text and join
 * to text next to them. A doubled quote inside quotes yields one quote. Backslashes are literal
 * except before a quote, and an unterminated quote runs to the end.
 */
#include "platform/CommandLine.h"

#include <gtest/gtest.h>

namespace vrh {
namespace {

struct SplitCase {
  const char* text;
  std::vector<std::string> words;
};

TEST(SplitCommandLine, FollowsTheWindowsRules) {
  const SplitCase cases[] = {
      {"", {}},
      {"  \t ", {}},
      {"java -version", {"java", "-version"}},
      {"  a \t b  ", {"a", "b"}},
      {R"("C:\Program Files\x.exe" 1234 vrh)", {R"(C:\Program Files\x.exe)", "1234", "vrh"}},
      {R"(a"b c"d)", {"ab cd"}},
      {R"("" x)", {"", "x"}},
      {R"("a ""quoted"" word")", {R"(a "quoted" word)"}},
      {R"(a\\\"b)", {R"(a\"b)"}},
      {R"(a\\"b c")", {R"(a\b c)"}},
      {R"(a\\b c\)", {R"(a\\b)", R"(c\)"}},
      {R"("unterminated quote)", {"unterminated quote"}},
  };
  for (const SplitCase& c : cases) {
    EXPECT_EQ(SplitCommandLine(c.text), c.words) << c.text;
  }
}

}  // namespace
}  // namespace vrh
