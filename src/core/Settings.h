#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace vrh {

// A value's place in the settings file: its section and its key.
struct SettingsKey {
  std::string_view section;
  std::string_view name;
};

// The launcher's settings file ("vrh.cfg"), a profile file (see ProfileText). Keeps no copy of
// the file: every read loads it, and every write has replaced it on the disk when it returns,
// so whoever loads the file as text sees every value written before.
class Settings {
 public:
  static constexpr size_t kMaxValueLength = 2047;
  // A settings file holds a few kilobytes; one larger than this is not read (every read and
  // write loads the whole file) and is refused by writes, so a damaged or planted file cannot
  // make each step cost a pass over megabytes.
  static constexpr size_t kMaxFileBytes = size_t{1} << 20;

  explicit Settings(const std::filesystem::path& path);

  const std::filesystem::path& Path() const { return m_path; }

  // The key's value, at most kMaxValueLength characters of it; defaultValue when the file, the
  // section or the key is missing or the file cannot be read or is over kMaxFileBytes.
  std::string ReadText(std::string_view section, std::string_view key,
                       std::string_view defaultValue) const;
  std::string ReadText(const SettingsKey& key, std::string_view defaultValue) const {
    return ReadText(key.section, key.name, defaultValue);
  }

  // Sets the key (see ProfileText::Set) and replaces the file atomically; creates the file when
  // it does not exist. A write that would change nothing leaves the file alone, so a run that
  // records what is already recorded costs no disk flush. SettingsWriteError "Unable to write to <full path>: <the system's reason>"
  // on any failure, including an existing file that cannot be read or is over kMaxFileBytes
  // (whose message says so and what to do); the file is then unchanged.
  void WriteText(std::string_view section, std::string_view key, std::string_view value);
  void WriteText(const SettingsKey& key, std::string_view value) {
    WriteText(key.section, key.name, value);
  }

  // Keeps the section's header line and the line after it and deletes the section's other
  // lines. The header is the first line equal to "[" + section + "]" without regard to case;
  // the section ends at the next line that, trimmed, is "[...]", which is stored trimmed. When
  // the header is found, the file is saved with CR LF line ends and the answer is true;
  // otherwise nothing changes. std::runtime_error when the file cannot be loaded (a missing file
  // included) or saved.
  bool KeepFirstLineOfSection(std::string_view section);

 private:
  std::filesystem::path m_path;
};

// Adds one to a count: the stored value (default "0") converted to an integer, or 0 when it
// does not convert, plus one, written in decimal.
void IncrementCounter(Settings& settings, const SettingsKey& key);

enum class FlagCase { kExact, kUpperCased };

// Whether a flag's value means set: equal to "TRUE", compared exactly or after upper-casing.
bool IsFlagSet(std::string_view value, FlagCase flagCase);

}  // namespace vrh
