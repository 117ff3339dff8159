/*
 * Holds a profile text as a list of lines, each keeping its exact text and line end, so Text()
 * reproduces the input byte for byte. ParseLine classifies each line once; Lookup and Set find
 * sections and keys by linear scans through FindSection, SectionEnd and FindKey. Set edits or
 * inserts single lines through InsertLine, which gives new lines the first line end seen in the
 * input.
 */
#include "core/ProfileText.h"

#include <algorithm>
#include <utility>

#include "core/FileNames.h"

namespace vrh {
namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

std::string_view Unquote(std::string_view value) {
  // At least two characters are needed, so a lone quote character stays as it is; "\"a\"" reads as
  // a, but "'a\"" keeps both quotes.
  const bool quoted = value.size() >= 2 && value.front() == value.back() &&
                      (value.front() == '"' || value.front() == '\'');
  return quoted ? value.substr(1, value.size() - 2) : value;
}

std::string OnOneLine(std::string_view value) {
  std::string line(value);
  std::ranges::replace_if(
      line, [](char c) { return c == '\r' || c == '\n'; }, ' ');
  return line;
}

// "[section]", built by appending: GCC 12 at -O3 takes "[" + std::string(...) for an
// overlapping copy (a false -Wrestrict).
std::string SectionLine(std::string_view section) {
  std::string line;
  line.reserve(section.size() + 2);
  line += '[';
  line += section;
  line += ']';
  return line;
}

}  // namespace

ProfileText::ProfileText(std::string_view text) {
  bool lineEndSeen = false;
  while (!text.empty()) {
    const size_t newline = text.find('\n');
    // The last line has no line end, so its end stays empty.
    if (newline == std::string_view::npos) {
      m_lines.push_back(ParseLine(std::string(text), ""));
      break;
    }
    // A CR directly before the LF counts as part of the line end, not of the text.
    const size_t textEnd = (newline > 0 && text[newline - 1] == '\r') ? newline - 1 : newline;
    std::string end(text.substr(textEnd, newline + 1 - textEnd));
    // Only the first line end seen becomes the end for inserted lines; without any, the "\r\n"
    // default stays.
    if (!lineEndSeen) m_lineEnd = end;
    lineEndSeen = true;
    m_lines.push_back(ParseLine(std::string(text.substr(0, textEnd)), std::move(end)));
    text.remove_prefix(newline + 1);
  }
}

ProfileText::Line ProfileText::ParseLine(std::string text, std::string end) {
  Line line;
  line.text = std::move(text);
  line.end = std::move(end);
  const std::string_view trimmed = TrimBlanks(line.text);
  // Blank and comment lines stay kOther and are never matched.
  if (trimmed.empty() || trimmed.front() == ';') return line;
  // The last ']' closes the name, so "[a]b]" names section "a]b" and text after it is ignored.
  const size_t close = trimmed.rfind(']');
  // A '[' without any ']' falls through and may still parse as a key line.
  if (trimmed.front() == '[' && close != std::string_view::npos) {
    line.kind = LineKind::kSection;
    line.name = TrimBlanks(trimmed.substr(1, close - 1));
    return line;
  }
  const size_t equals = trimmed.find('=');
  if (equals == std::string_view::npos) return line;
  line.kind = LineKind::kKey;
  // Only the first '=' splits, so a value may itself contain '='.
  line.name = TrimBlanks(trimmed.substr(0, equals));
  line.value = Unquote(TrimBlanks(trimmed.substr(equals + 1)));
  return line;
}

std::optional<std::string> ProfileText::Lookup(std::string_view section,
                                               std::string_view key) const {
  const std::optional<size_t> header = FindSection(section);
  if (!header) return std::nullopt;
  const std::optional<size_t> line = FindKey(*header, key);
  if (!line) return std::nullopt;
  // FindSection and FindKey return the first match, so later duplicates are never read.
  return m_lines[*line].value;
}

void ProfileText::Set(std::string_view section, std::string_view key, std::string_view value) {
  section = TrimBlanks(section);
  key = TrimBlanks(key);
  // Built before the lookup because both insertion branches use it.
  std::string keyLine = std::string(key) + "=" + OnOneLine(value);
  const std::optional<size_t> header = FindSection(section);
  if (!header) {
    InsertLine(m_lines.size(), SectionLine(section));
    InsertLine(m_lines.size(), std::move(keyLine));
    return;
  }
  if (const std::optional<size_t> existing = FindKey(*header, key)) {
    Line& line = m_lines[*existing];
    // Keeps the existing key's spelling and its line end, and reparses so name and value match the
    // new text.
    line = ParseLine(line.name + "=" + OnOneLine(value), std::move(line.end));
    return;
  }
  // The walk back ends at the header at the latest, since its text is never blank; blank lines at
  // the section's end stay after the new key.
  size_t last = SectionEnd(*header) - 1;
  while (TrimBlanks(m_lines[last].text).empty()) --last;
  InsertLine(last + 1, std::move(keyLine));
}

std::string ProfileText::Text() const {
  std::string text;
  for (const Line& line : m_lines) text += line.text + line.end;
  return text;
}

std::optional<size_t> ProfileText::FindSection(std::string_view section) const {
  section = TrimBlanks(section);
  for (size_t i = 0; i < m_lines.size(); ++i) {
    const Line& line = m_lines[i];
    // Lines before the first header are never a section, so keys there cannot be reached.
    if (line.kind == LineKind::kSection && EqualsNoCase(line.name, section)) return i;
  }
  return std::nullopt;
}

size_t ProfileText::SectionEnd(size_t header) const {
  size_t i = header + 1;
  while (i < m_lines.size() && m_lines[i].kind != LineKind::kSection) ++i;
  return i;
}

std::optional<size_t> ProfileText::FindKey(size_t header, std::string_view key) const {
  key = TrimBlanks(key);
  const size_t end = SectionEnd(header);
  for (size_t i = header + 1; i < end; ++i) {
    const Line& line = m_lines[i];
    if (line.kind == LineKind::kKey && EqualsNoCase(line.name, key)) return i;
  }
  return std::nullopt;
}

void ProfileText::InsertLine(size_t index, std::string text) {
  // A line inserted after a last line without a line end must not join it.
  if (index > 0 && m_lines[index - 1].end.empty()) m_lines[index - 1].end = m_lineEnd;
  // The new line ends with the text's line end, so a line appended later does not join it.
  m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(index),
                 ParseLine(std::move(text), m_lineEnd));
}

}  // namespace vrh
