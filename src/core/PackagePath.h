#pragma once

#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "core/TransparentHash.h"

namespace vrh {

// Turns names from a package into real paths below a base directory, for one extraction.
//
// Package names use '\' as separator ('/' is accepted too) and are joined by plain
// concatenation: root "client\" + directory "art\" + name "x.jpg". Empty and "." parts are
// dropped. Each part is matched against the existing entries without regard to letter case, so
// a later "Art\X.jpg" overwrites an existing "art/x.jpg"; a part with no match keeps its
// spelling. Directory listings are read once per directory and kept up to date through
// Added(), so thousands of files in one directory cost one scan, not one each.
class PackagePath {
 public:
  explicit PackagePath(const std::filesystem::path& base);

  // UnsafePathError unless name is relative (no leading separator or drive letter), has no ".."
  // part, stays within packed_tree::kMaxDepth parts and kMaxPathLength bytes, and every part is
  // a name Windows accepts: no control character, none of <>:"|?*, no trailing dot or blank,
  // no device name (CON, PRN, AUX, NUL, CONIN$, CONOUT$, COM0-COM9, LPT0-LPT9, COM and LPT
  // with a superscript 1, 2 or 3 of code page 1252, with or without an extension).
  // The installations this feeds are Windows ones too, so a name that could not exist there
  // never reaches the disk here either.
  static void CheckName(std::string_view name);

  // The concatenated names, once each name and their concatenation passed CheckName and the
  // concatenation, a path below the program directory, names nothing that only the launcher
  // writes (launcher_files::OnlyTheLauncherWrites: its settings and version files, the
  // installed client code, the names of an update in progress); UnsafePathError otherwise.
  static std::string CheckJoined(std::initializer_list<std::string_view> names);

  // The real path of the concatenated names, checked with CheckJoined first, so nothing is
  // created for a refused name.
  std::filesystem::path Resolve(std::initializer_list<std::string_view> names);

  // Creates the last level of path when it is missing; a failure is not reported (a file
  // below it then fails to be created).
  void CreateDirectory(const std::filesystem::path& path);

  // Records that the entry path, below the base, now exists.
  void Added(const std::filesystem::path& path);

 private:
  using PathText = std::filesystem::path::string_type;

  struct Listing {
    std::unordered_set<std::string, TransparentHash<char>, std::equal_to<>> names;
    // Lower-cased name -> the first real name in name order.
    std::unordered_map<std::string, std::string, TransparentHash<char>, std::equal_to<>> byLower;

    void Add(const std::string& name);
  };

  Listing& ListingOf(const PathText& dir);
  std::string_view Match(const PathText& dir, std::string_view part);

  std::filesystem::path m_base;
  std::unordered_map<PathText, Listing, TransparentHash<PathText::value_type>, std::equal_to<>>
      m_listings;
};

}  // namespace vrh
