#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/Blake2b.h"

namespace vrh {

// A file a data patch wrote: its path as the package names it (PackagePath form: parts
// between '\', as in "art\castle.jpg"), its size and its BLAKE2b digest.
struct WrittenFile {
  std::string path;
  uint64_t size = 0;
  Blake2b::Digest digest{};
};

// The launcher's record of what the data patches installed, kept in the program directory
// (ProgramPaths::InstalledFilesRecord): for every file a patch wrote, its size and digest as
// written and the number of the patch that carries its latest version; and which patch numbers
// the record covers, since an installation updated before the launcher kept a record holds
// files of patches it knows nothing of. Paths are compared without regard to letter case, as
// an extraction matches them.
//
// The file is text, one field per tab (package paths hold no control character):
//   vrh installed files 1
//   patches 1-5,7
//   <patch> <size> <digest in hex> <path>     one line per file
class InstalledFiles {
 public:
  struct Entry {
    int32_t patch = 0;
    uint64_t size = 0;
    Blake2b::Digest digest{};
    std::string path;
  };

  // The record in file; an empty one when there is none. ReadError naming the file and the line
  // when it is not a record.
  static InstalledFiles Load(const std::filesystem::path& file);
  // Replaces file with the record through WriteFileAtomically; std::system_error on failure.
  void Save(const std::filesystem::path& file) const;

  // patch wrote files: each is now at patch's version, and patch is covered.
  void Record(int32_t patch, std::span<const WrittenFile> files);

  // The patches from 1 to installed the record does not cover.
  std::vector<int32_t> Uncovered(int32_t installed) const;
  bool Empty() const { return m_patches.empty(); }

  // By ComparisonKey of the path.
  const std::map<std::string, Entry>& Entries() const { return m_entries; }

  // The path with '/' as '\' and empty and "." parts left out (as an extraction reads it).
  static std::string NormalPath(std::string_view path);
  // NormalPath lower-cased: the key under which paths that name one file meet.
  static std::string ComparisonKey(std::string_view path);

  // "1-5, 7": patch numbers in ranges.
  static std::string DescribePatches(std::span<const int32_t> patches);

 private:
  std::set<int32_t> m_patches;
  std::map<std::string, Entry> m_entries;
};

// Records in the program directory's record that patch wrote files, as one write; a record that
// cannot be read is begun anew (it then covers only the patches recorded from now on).
void RecordInstalledFiles(const std::filesystem::path& recordFile, int32_t patch,
                          std::span<const WrittenFile> files);

}  // namespace vrh
