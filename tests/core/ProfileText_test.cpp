/*
 * Tests ProfileText, a parser and editor for sectioned key=value text. Lookup matches section and
 * key names regardless of letter case. It trims whitespace, strips matching quotes, skips ';'
 * comments, and returns the first match. Set changes only the line it has to, or adds a line or
 * section in the file's own line-end style. Text returns untouched input byte for byte, and line
 * breaks inside a value are flattened so a value cannot start new lines.
 */
#include "core/ProfileText.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace vrh {
namespace {

TEST(ProfileTextTest, ReadsFilesWrittenTheWindowsWay) {
  struct Case {
    std::string text;
    std::string section;
    std::string key;
    std::optional<std::string> value;
  };
  const std::string windows = "[AUI]\r\nNUM_FAILED_PINGS=3\r\nCAN_PING=TRUE\r\n\r\n[OPTIONS]\r\n";
  // The cases show these rules. A missing section or key gives nullopt. Only the first '=' splits
  // a line. Quotes are stripped only when both ends match. A line holding just "[" does not end
  // section A. Keys placed before any section belong to none. With duplicates, the first k of the
  // first [A] wins.
  const Case cases[] = {
      {windows, "AUI", "NUM_FAILED_PINGS", "3"},
      {windows, "AUI", "CAN_PING", "TRUE"},
      {windows, "aui", "can_ping", "TRUE"},
      {windows, "OPTIONS", "CAN_PING", std::nullopt},
      {windows, "CONFIG", "CAN_PING", std::nullopt},
      {"[A]\nk=1\n", "A", "K", "1"},
      {"[A]\nk=last line without end", "A", "k", "last line without end"},
      {" \t[ A b ] \r\n\t k \t= \t v w \t\r\n", "A b", "K", "v w"},
      {"[A]\r\nk=\"  quoted  \"\r\n", "A", "k", "  quoted  "},
      {"[A]\r\nk='single'\r\n", "A", "k", "single"},
      {"[A]\r\nk=\"mismatched'\r\n", "A", "k", "\"mismatched'"},
      {"[A]\r\nk=\"\r\n", "A", "k", "\""},
      {"[A]\r\nk=\r\n", "A", "k", ""},
      {"[A]\r\nk=a=b\r\n", "A", "k", "a=b"},
      {"[A]\r\n;k=comment\r\n", "A", "k", std::nullopt},
      {"[A]\r\n  ;k=comment\r\nk=2\r\n", "A", "k", "2"},
      {"k=before any section\r\n[A]\r\n", "A", "k", std::nullopt},
      {"[A]\r\n[\r\nk=1\r\n", "A", "k", "1"},
      {"[A]\r\nk=1\r\n[B]\r\nj=2\r\n", "A", "j", std::nullopt},
      {"[A]\r\nk=1\r\nK=2\r\n[a]\r\nk=3\r\n", "A", "k", "1"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ProfileText(c.text).Lookup(c.section, c.key), c.value)
        << c.text << " [" << c.section << "] " << c.key;
  }
}

TEST(ProfileTextTest, SetChangesOnlyTheLinesItMust) {
  struct Case {
    std::string before;
    std::string section;
    std::string key;
    std::string after;
  };
  // A line that is replaced loses its surrounding spaces and quotes, and the key keeps its old
  // spelling. Appending goes after the last line that is not blank, and a comment line counts as
  // not blank. A last line with no line end is given one first. A new section uses the line end of
  // the file's first line, for example "\n" in "[A]\nx=1\r\n".
  const Case cases[] = {
      // In place, keeping the key's spelling and every other line.
      {"[A]\r\nk=1\r\nj=2\r\n", "a", "K", "[A]\r\nk=v\r\nj=2\r\n"},
      {"[A]\r\n  k = \"1\"  \r\n", "A", "k", "[A]\r\nk=v\r\n"},
      {"[A]\r\nk=1\r\n[A]\r\nk=2\r\n", "A", "k", "[A]\r\nk=v\r\n[A]\r\nk=2\r\n"},
      {"[A]\r\nk=1", "A", "k", "[A]\r\nk=v"},
      // Appended after the last non-blank line of the section.
      {"; note\r\n[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n", "A", "k",
       "; note\r\n[A]\r\nx=1\r\nk=v\r\n\r\n[B]\r\ny=2\r\n"},
      {"[A]\r\nx=1\r\n;c\r\n \r\n", "A", "k", "[A]\r\nx=1\r\n;c\r\nk=v\r\n \r\n"},
      {"[A]\nx=1", "A", "k", "[A]\nx=1\nk=v\n"},
      {"[A]\r\n", "A", "k", "[A]\r\nk=v\r\n"},
      // A new section at the end, in the file's line-end style.
      {"", "S", "k", "[S]\r\nk=v\r\n"},
      {"[A]\r\nx=1\r\n", "B", "k", "[A]\r\nx=1\r\n[B]\r\nk=v\r\n"},
      {"[A]\nx=1\r\n", "B", "k", "[A]\nx=1\r\n[B]\nk=v\n"},
      {"[A]\r\nx=1", "B", "k", "[A]\r\nx=1\r\n[B]\r\nk=v\r\n"},
      {"k=1\n", "B", "k", "k=1\n[B]\nk=v\n"},
  };
  for (const Case& c : cases) {
    ProfileText profile(c.before);
    profile.Set(c.section, c.key, "v");
    EXPECT_EQ(profile.Text(), c.after) << c.before;
    // Reading the result back proves that Set's output finds the new value.
    EXPECT_EQ(ProfileText(profile.Text()).Lookup(c.section, c.key), "v") << c.before;
  }
}

TEST(ProfileTextTest, SerialisesUntouchedTextByteForByte) {
  // The string length 12 keeps the embedded NUL bytes. Lone CRs, mixed line ends and a missing
  // final line end must all survive unchanged.
  const std::string texts[] = {
      "",
      "\r\n",
      "[A]\r\nk=1\n\n\r\nlone\rcr\r\n",
      std::string("[A\0]\r\nk=\0\xFF\r\n", 12),
      "no line end at all",
      "  [ A ]  ; trailing\r\n\tk = v \r\n",
  };
  for (const std::string& text : texts) EXPECT_EQ(ProfileText(text).Text(), text);
}

TEST(ProfileTextTest, LineBreaksInAValueCannotForgeOtherLines) {
  ProfileText profile("[JAVA_VERSION]\r\nVERSION=1\r\n[OPTIONS]\r\n");
  // Each CR and LF in the value becomes a space. So "\r\n" gives two spaces, and the trailing "\r"
  // gives a space that Lookup trims away but Text keeps.
  profile.Set("JAVA_VERSION", "VERSION", "1.4.2\r\n[OPTIONS]\nDISABLE_TCP_UDP_1=TRUE\r");

  const ProfileText reread(profile.Text());
  EXPECT_EQ(reread.Lookup("JAVA_VERSION", "VERSION"), "1.4.2  [OPTIONS] DISABLE_TCP_UDP_1=TRUE");
  EXPECT_EQ(reread.Lookup("OPTIONS", "DISABLE_TCP_UDP_1"), std::nullopt);
  EXPECT_EQ(profile.Text(),
            "[JAVA_VERSION]\r\nVERSION=1.4.2  [OPTIONS] DISABLE_TCP_UDP_1=TRUE \r\n[OPTIONS]\r\n");
}

}  // namespace
}  // namespace vrh
