#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vrh {

// The text of a Windows profile (INI) file, read the way the Windows profile functions read it:
// - "[name]" opens a section; "key=value" sets a key in the current section; lines before the
//   first section header belong to no section;
// - section and key names match without regard to ASCII letter case;
// - spaces and tabs around section names, key names and values are ignored, and a value in
//   matching double or single quotes is read without them;
// - a line whose first non-blank character is ';' is a comment;
// - lines end with CR LF or LF; the last line may have no line end.
// When a section or key occurs more than once, the first occurrence counts.
//
// Set changes only the lines it has to; every other byte of the text stays as it was. Any byte
// sequence is accepted: parsing never fails.
class ProfileText {
 public:
  // An empty file.
  ProfileText() = default;
  explicit ProfileText(std::string_view text);

  // The key's value, or nothing when the section or the key is missing.
  std::optional<std::string> Lookup(std::string_view section, std::string_view key) const;

  // Rewrites the key's line when the key exists; otherwise adds "key=value" after the last
  // non-blank line of the section, or "[section]" and the key at the end of the text. New lines
  // get the text's line end (CR LF when it has none). Each CR or LF in value becomes a space,
  // since it would end the line and make the rest of the value a line of its own.
  void Set(std::string_view section, std::string_view key, std::string_view value);

  // The whole text, including the line ends.
  std::string Text() const;

 private:
  enum class LineKind { kOther, kSection, kKey };

  struct Line {
    std::string text;  // without its line end
    std::string end;   // "\r\n", "\n", or empty for a last line without a line end
    LineKind kind = LineKind::kOther;
    std::string name;   // the section's or the key's name, trimmed
    std::string value;  // a key's value as read: trimmed, quotes removed
  };

  static Line ParseLine(std::string text, std::string end);

  std::optional<size_t> FindSection(std::string_view section) const;
  // The index of the next section header after header, or the number of lines.
  size_t SectionEnd(size_t header) const;
  std::optional<size_t> FindKey(size_t header, std::string_view key) const;
  void InsertLine(size_t index, std::string text);

  std::vector<Line> m_lines;
  std::string m_lineEnd = "\r\n";
};

}  // namespace vrh
