#include "core/PackagePath.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <system_error>

#include "core/Errors.h"
#include "core/FileNames.h"
#include "core/LauncherFiles.h"
#include "core/PackedTree.h"
#include "files/PackageNames.h"

namespace vrh {
namespace {

bool IsAsciiLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// What a byte of a package name is, looked up once per byte: every name of every file passes
// through here several times, and one lookup tells both whether a part ends and whether the
// byte is one Windows refuses (control characters and <>:"|?*).
enum class ByteClass : uint8_t { kPlain, kSeparator, kRefused };

constexpr std::array<ByteClass, 256> kByteClasses = [] {
  std::array<ByteClass, 256> classes{};
  for (size_t byte = 0; byte < 0x20; ++byte) classes[byte] = ByteClass::kRefused;
  classes[0x7f] = ByteClass::kRefused;
  for (const char c : std::string_view("<>:\"|?*")) {
    classes[static_cast<unsigned char>(c)] = ByteClass::kRefused;
  }
  classes['\\'] = ByteClass::kSeparator;
  classes['/'] = ByteClass::kSeparator;
  return classes;
}();

ByteClass ClassOf(char c) {
  return kByteClasses[static_cast<unsigned char>(c)];
}

bool IsSeparator(char c) {
  return ClassOf(c) == ByteClass::kSeparator;
}

// Calls take with each part of a package name, without empty and "." parts, and refused at each
// byte Windows refuses (which stays in its part).
template <typename Take, typename Refused>
void ForEachPart(std::string_view name, Take take, Refused refused) {
  const char* const end = name.data() + name.size();
  const char* start = name.data();
  for (const char* at = start;; ++at) {
    const ByteClass byte = at == end ? ByteClass::kSeparator : ClassOf(*at);
    if (byte == ByteClass::kPlain) continue;
    if (byte == ByteClass::kRefused) {
      refused();
      continue;
    }
    const std::string_view part(start, static_cast<size_t>(at - start));
    if (!part.empty() && part != ".") take(part);
    if (at == end) return;
    start = at + 1;
  }
}

bool EqualsUpper(std::string_view text, std::string_view upper) {
  return text.size() == upper.size() &&
         std::equal(text.begin(), text.end(), upper.begin(), [](char c, char u) {
           return (c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c) == u;
         });
}

// The last character of a port's device name: a digit, or a superscript one, two or three
// in the packages' code page (1252), which Windows takes as the same port.
bool IsPortNumber(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return (c >= '0' && c <= '9') || byte == 0xb9 || byte == 0xb2 || byte == 0xb3;
}

// CON, PRN, AUX, NUL, CONIN$, CONOUT$, COM0-9 and LPT0-9 (with superscript 1-3 too) name a
// device on Windows whatever follows the first dot, and whatever letter case they are in.
bool IsDeviceName(std::string_view part) {
  // Most parts are told apart by their first letter alone.
  const char first = static_cast<char>(part.front() | 0x20);
  if (first != 'a' && first != 'c' && first != 'l' && first != 'n' && first != 'p') return false;
  std::string_view stem = part.substr(0, part.find('.'));
  while (!stem.empty() && stem.back() == ' ') stem.remove_suffix(1);
  switch (stem.size()) {
    case 3:
      return EqualsUpper(stem, "CON") || EqualsUpper(stem, "PRN") || EqualsUpper(stem, "AUX") ||
             EqualsUpper(stem, "NUL");
    case 4:
      return (EqualsUpper(stem.substr(0, 3), "COM") || EqualsUpper(stem.substr(0, 3), "LPT")) &&
             IsPortNumber(stem[3]);
    case 6:
      return EqualsUpper(stem, "CONIN$");
    case 7:
      return EqualsUpper(stem, "CONOUT$");
    default:
      return false;
  }
}

[[noreturn]] void Refuse(std::string_view name, const char* why) {
  throw UnsafePathError(std::string(why) + " in package path: " + EscapeControls(name));
}

void CheckPart(std::string_view name, std::string_view part) {
  if (part == "..") Refuse(name, "\"..\"");
  if (part.back() == '.' || part.back() == ' ') Refuse(name, "a trailing dot or blank");
  if (IsDeviceName(part)) Refuse(name, "a device name");
}

// A package never writes what only the launcher writes (see launcher_files): the launcher would
// take it for its own state, or remove it as a leftover of an interrupted update.
void CheckNotTheLaunchers(std::string_view name) {
  size_t depth = 0;
  ForEachPart(
      name,
      [name, &depth](std::string_view part) {
        if (const auto what = launcher_files::OnlyTheLauncherWrites(part, ++depth)) {
          throw UnsafePathError("package path names " + std::string(*what) +
                                ", which only the launcher writes: " + EscapeControls(name));
        }
      },
      [] {});  // checked before: no refused byte is left
}

}  // namespace

// Listings are keyed by path text, so the base must be spelled the way parent_path() spells
// the directories below it: no trailing separator.
PackagePath::PackagePath(const std::filesystem::path& base) : m_base(base.lexically_normal()) {
  if (!m_base.has_filename() && m_base.has_relative_path()) m_base = m_base.parent_path();
}

void PackagePath::CheckName(std::string_view name) {
  const bool absolute = (!name.empty() && IsSeparator(name[0])) ||
                        (name.size() >= 2 && IsAsciiLetter(name[0]) && name[1] == ':');
  if (absolute) throw UnsafePathError("absolute path in package: " + EscapeControls(name));
  if (name.size() > packed_tree::kMaxPathLength) {
    throw UnsafePathError("package path longer than " +
                          std::to_string(packed_tree::kMaxPathLength) + " bytes");
  }
  // One pass: each byte is looked at once, each part counted and checked as it ends.
  size_t depth = 0;
  ForEachPart(
      name,
      [name, &depth](std::string_view part) {
        if (++depth > packed_tree::kMaxDepth) {
          throw UnsafePathError("package path deeper than " +
                                std::to_string(packed_tree::kMaxDepth) + " levels");
        }
        CheckPart(name, part);
      },
      [name] { Refuse(name, "a character Windows refuses"); });
}

std::string PackagePath::CheckJoined(std::initializer_list<std::string_view> names) {
  std::string joined;
  for (const std::string_view name : names) {
    CheckName(name);
    joined += name;
  }
  // Checked names can still meet at a seam: "." + ".\" is "..\".
  CheckName(joined);
  CheckNotTheLaunchers(joined);
  return joined;
}

// The path is built as text and parsed once at the end: a path appended part by part is
// parsed again at every part, and this runs for every file of every package.
std::filesystem::path PackagePath::Resolve(std::initializer_list<std::string_view> names) {
  const std::string joined = CheckJoined(names);
  PathText real;
  real.reserve(m_base.native().size() + joined.size() + 1);
  real = m_base.native();
  ForEachPart(
      joined,
      [this, &real](std::string_view part) {
        const std::string_view name = Match(real, part);
        if (!real.empty() && real.back() != std::filesystem::path::preferred_separator) {
          real += std::filesystem::path::preferred_separator;
        }
        AppendPackageName(real, name);
      },
      [] {});  // checked above: no refused byte is left
  return std::filesystem::path(std::move(real));
}

// A directory just created is empty: its listing needs no scan.
void PackagePath::CreateDirectory(const std::filesystem::path& path) {
  std::error_code error;
  if (!std::filesystem::create_directory(path, error)) return;
  Added(path);
  m_listings.try_emplace(path.native());
}

void PackagePath::Added(const std::filesystem::path& path) {
  if (const std::optional<std::string> name = PackageNameFromPath(path.filename())) {
    ListingOf(path.parent_path().native()).Add(*name);
  }
}

void PackagePath::Listing::Add(const std::string& name) {
  if (!names.insert(name).second) return;
  auto [it, inserted] = byLower.try_emplace(ToLowerAscii(name), name);
  if (!inserted && name < it->second) it->second = name;
}

PackagePath::Listing& PackagePath::ListingOf(const PathText& dir) {
  auto [it, inserted] = m_listings.try_emplace(dir);
  if (inserted) {
    std::error_code error;
    for (std::filesystem::directory_iterator entry(dir, error), end; !error && entry != end;
         entry.increment(error)) {
      // A name the package's code page cannot spell matches no name from a package.
      if (const std::optional<std::string> name = PackageNameFromPath(entry->path().filename())) {
        it->second.Add(*name);
      }
    }
  }
  return it->second;
}

std::string_view PackagePath::Match(const PathText& dir, std::string_view part) {
  const Listing& listing = ListingOf(dir);
  // A new directory has nothing to match: no lower-cased copy is made for it.
  if (listing.names.empty() || listing.names.contains(part)) return part;
  const auto match = listing.byLower.find(ToLowerAscii(part));
  return match != listing.byLower.end() ? std::string_view(match->second) : part;
}

}  // namespace vrh
