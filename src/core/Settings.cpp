/*
 * Reads and writes values in a profile-format settings file. Each call loads the whole file,
 * capped at kMaxFileBytes, through ReadWholeFile and parses it with ProfileText. Writes rebuild
 * the text and replace the file with WriteFileAtomically. KeepFirstLineOfSection edits the raw
 * lines instead, and the free functions build a counter and a flag test on top of ReadText and
 * WriteText.
 */
#include "core/Settings.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <system_error>
#include <vector>

#include "core/Errors.h"
#include "core/FileHandle.h"
#include "core/FileNames.h"
#include "core/ProfileText.h"
#include "core/TextLines.h"

namespace vrh {
namespace {

// A view over the vector's bytes, not a copy, so it is only valid while bytes lives.
std::string_view AsText(const std::vector<uint8_t>& bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

std::span<const uint8_t> AsBytes(std::string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// Every line, the last one included, gets CR LF: {"a","b"} gives "a\r\nb\r\n", and an empty vector
// gives an empty text.
std::string JoinWithCrLf(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// The caller passes a trimmed line. "[]" counts as a header, but "[" alone does not, because its
// back is '['.
bool IsSectionHeader(std::string_view trimmed) {
  return !trimmed.empty() && trimmed.front() == '[' && trimmed.back() == ']';
}

// Deletes the lines of the section opened at header except the first line after the header.
// The section ends at the next header, which is stored trimmed.
void KeepFirstLineAfter(std::vector<std::string>& lines, size_t header) {
  // Example: with {"[A]","a1","a2","[B]"} and header 0, kept is 1, first points at "a2" and next
  // at "[B]", so only "a2" is erased.
  const size_t kept = header + 1;
  // An empty section keeps nothing: the line after the header already belongs to the next
  // section, whose lines must not be deleted.
  if (kept < lines.size() && IsSectionHeader(TrimControls(lines[kept]))) return;
  // The min keeps first at end() when the header or the kept line is the last one, and then
  // nothing is erased.
  const auto first = lines.begin() + static_cast<std::ptrdiff_t>(std::min(kept + 1, lines.size()));
  const auto next = std::find_if(first, lines.end(), [](const std::string& line) {
    return IsSectionHeader(TrimControls(line));
  });
  if (next != lines.end()) *next = TrimControls(*next);
  lines.erase(first, next);
}

}  // namespace

// An absolute path keeps naming the same file if the current directory changes later. If that
// conversion fails, the path is used as given.
Settings::Settings(const std::filesystem::path& path) {
  std::error_code error;
  m_path = std::filesystem::absolute(path, error);
  if (error) m_path = path;
}

std::string Settings::ReadText(std::string_view section, std::string_view key,
                               std::string_view defaultValue) const {
  // The default is also cut to kMaxValueLength further down.
  std::string value(defaultValue);
  try {
    // ReadWholeFile reports a missing, unreadable or oversized file as std::system_error, which
    // the catch below turns into the default.
    if (std::optional<std::string> found =
            ProfileText(AsText(ReadWholeFile(m_path, kMaxFileBytes))).Lookup(section, key)) {
      value = std::move(*found);
    }
  } catch (const std::system_error&) {
    // An unreadable file reads like a missing one.
  }
  if (value.size() > kMaxValueLength) value.resize(kMaxValueLength);
  return value;
}

void Settings::WriteText(std::string_view section, std::string_view key, std::string_view value) {
  try {
    // A missing file leaves the profile empty, so Set starts a new file. Any other read error is
    // rethrown and reported below.
    ProfileText profile;
    try {
      profile = ProfileText(AsText(ReadWholeFile(m_path, kMaxFileBytes)));
    } catch (const std::system_error& error) {
      if (error.code() != std::errc::no_such_file_or_directory) throw;
    }
    // Comparing the whole text before and after Set is what lets an unchanged value skip
    // WriteFileAtomically.
    const std::string before = profile.Text();
    profile.Set(section, key, value);
    const std::string after = profile.Text();
    if (after != before) WriteFileAtomically(m_path, AsBytes(after));
  } catch (const std::system_error& error) {
    // An oversized file gets its own message, because the system's reason alone would not say what
    // to do.
    if (error.code() == std::errc::file_too_large) {
      throw SettingsWriteError("Unable to write to " + m_path.string() + ": it is larger than " +
                               std::to_string(kMaxFileBytes) +
                               " bytes, far more than settings take; move it away and a new "
                               "one is started");
    }
    throw SettingsWriteError("Unable to write to " + m_path.string() + ": " +
                             error.code().message());
  } catch (const std::exception&) {
    // Any other std::exception, such as one from parsing or allocation, is reported without a
    // reason.
    throw SettingsWriteError("Unable to write to " + m_path.string());
  }
}

bool Settings::KeepFirstLineOfSection(std::string_view section) {
  // Nothing is caught here, so a missing or unreadable file propagates as the system_error from
  // ReadWholeFile.
  std::vector<std::string> lines = SplitLines(AsText(ReadWholeFile(m_path, kMaxFileBytes)));
  const std::string wanted = "[" + std::string(section) + "]";
  // The untrimmed line is compared, so a header with blanks around it is not found.
  const auto header = std::ranges::find_if(
      lines, [&wanted](const std::string& line) { return EqualsNoCase(line, wanted); });
  if (header == lines.end()) return false;
  KeepFirstLineAfter(lines, static_cast<size_t>(header - lines.begin()));
  // The whole file is written back with CR LF endings, whatever endings it had before.
  WriteFileAtomically(m_path, AsBytes(JoinWithCrLf(lines)));
  return true;
}

void IncrementCounter(Settings& settings, const SettingsKey& key) {
  const std::string stored = settings.ReadText(key, "0");
  const char* const end = stored.data() + stored.size();
  int32_t count = 0;
  // The whole stored text must convert: "12a" and " 7" both become 0 and are stored as 1, while
  // "-5" is stored as -4.
  const auto [stop, error] = std::from_chars(stored.data(), end, count);
  if (error != std::errc() || stop != end) count = 0;
  // The largest count stays as it is rather than wrapping round to a negative one.
  if (count < std::numeric_limits<int32_t>::max()) ++count;
  settings.WriteText(key, std::to_string(count));
}

bool IsFlagSet(std::string_view value, FlagCase flagCase) {
  // Under kUpperCased, "true" and "True" also count as set; under kExact only "TRUE" does.
  return flagCase == FlagCase::kExact ? value == "TRUE" : EqualsNoCase(value, "TRUE");
}

}  // namespace vrh
