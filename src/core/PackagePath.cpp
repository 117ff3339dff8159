#include "core/PackagePath.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <system_error>

#include "core/Errors.h"
#include "core/FileNames.h"
#include "core/PackedTree.h"
#include "platform/PackageNames.h"

namespace vrh {
namespace {

bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}

bool IsAsciiLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Calls take with each part of a package name, without empty and "." parts.
template <typename Take>
void ForEachPart(std::string_view name, Take take) {
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = start;
    while (end < name.size() && !IsSeparator(name[end])) ++end;
    const std::string_view part = name.substr(start, end - start);
    if (!part.empty() && part != ".") take(part);
    start = end + 1;
  }
}

// Control characters and <>:"|?*, looked up a byte at a time: every name of every file
// passes through here several times.
constexpr std::array<bool, 256> kRefusedCharacters = [] {
  std::array<bool, 256> refused{};
  for (size_t byte = 0; byte < 0x20; ++byte) refused[byte] = true;
  refused[0x7f] = true;
  for (const char c : std::string_view("<>:\"|?*")) refused[static_cast<unsigned char>(c)] = true;
  return refused;
}();

bool IsRefusedCharacter(char c) {
  return kRefusedCharacters[static_cast<unsigned char>(c)];
}

bool EqualsUpper(std::string_view text, std::string_view upper) {
  return text.size() == upper.size() &&
         std::equal(text.begin(), text.end(), upper.begin(), [](char c, char u) {
           return (c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c) == u;
         });
}

// CON, PRN, AUX, NUL, COM1-9 and LPT1-9 name a device on Windows whatever follows the first
// dot, and whatever letter case they are in.
bool IsDeviceName(std::string_view part) {
  std::string_view stem = part.substr(0, part.find('.'));
  while (!stem.empty() && stem.back() == ' ') stem.remove_suffix(1);
  if (stem.size() == 3) {
    return EqualsUpper(stem, "CON") || EqualsUpper(stem, "PRN") || EqualsUpper(stem, "AUX") ||
           EqualsUpper(stem, "NUL");
  }
  return stem.size() == 4 && (EqualsUpper(stem.substr(0, 3), "COM") ||
                              EqualsUpper(stem.substr(0, 3), "LPT")) &&
         stem[3] >= '1' && stem[3] <= '9';
}

void CheckPart(std::string_view name, std::string_view part) {
  const auto refuse = [name](const char* why) {
    throw UnsafePathError(std::string(why) + " in package path: " + EscapeControls(name));
  };
  if (part == "..") refuse("\"..\"");
  if (std::ranges::any_of(part, IsRefusedCharacter)) refuse("a character Windows refuses");
  if (part.back() == '.' || part.back() == ' ') refuse("a trailing dot or blank");
  if (IsDeviceName(part)) refuse("a device name");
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
  // Every part takes a byte and a separator, so only a long name can be too deep.
  size_t depth = 0;
  if (name.size() >= 2 * packed_tree::kMaxDepth) {
    ForEachPart(name, [&depth](std::string_view) { ++depth; });
  }
  if (depth > packed_tree::kMaxDepth) {
    throw UnsafePathError("package path deeper than " + std::to_string(packed_tree::kMaxDepth) +
                          " levels");
  }
  ForEachPart(name, [name](std::string_view part) { CheckPart(name, part); });
}

std::string PackagePath::CheckJoined(std::initializer_list<std::string_view> names) {
  std::string joined;
  for (const std::string_view name : names) {
    CheckName(name);
    joined += name;
  }
  // Checked names can still meet at a seam: "." + ".\" is "..\".
  CheckName(joined);
  return joined;
}

// The path is built as text and parsed once at the end: a path appended part by part is
// parsed again at every part, and this runs for every file of every package.
std::filesystem::path PackagePath::Resolve(std::initializer_list<std::string_view> names) {
  const std::string joined = CheckJoined(names);
  PathText real = m_base.native();
  ForEachPart(joined, [this, &real](std::string_view part) {
    const PathText name = PathFromPackageName(Match(real, part)).native();
    if (!real.empty() && real.back() != std::filesystem::path::preferred_separator) {
      real += std::filesystem::path::preferred_separator;
    }
    real += name;
  });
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
  if (listing.names.contains(part)) return part;
  const auto match = listing.byLower.find(ToLowerAscii(part));
  return match != listing.byLower.end() ? std::string_view(match->second) : part;
}

}  // namespace vrh
