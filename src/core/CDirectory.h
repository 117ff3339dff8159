#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <string_view>

#include "core/ByteSource.h"
#include "core/StagedPatch.h"

namespace vrh {

// Unpacks packed trees (layout in PackedTree.h).
//
// Every path resolves below a base directory the caller gives (the program directory), never
// the current directory; every name from the package must be relative (see PackagePath), or
// the extraction fails before anything is created for that name. Letter case of existing
// entries is ignored.
//
// A file's content goes to a temporary file renamed over the target when complete, so when
// the data runs out only files completed before the cut are on disk (an overwritten file keeps
// its old content). Operations throw ReadError, FileCreateError or UnsafePathError.
class CDirectory {
 public:
  // Compared without regard to case.
  static constexpr std::string_view kStartUpClassName = "startup.class";

  CDirectory() = default;
  CDirectory(const CDirectory&) = delete;
  CDirectory& operator=(const CDirectory&) = delete;
  virtual ~CDirectory() = default;

  // Keeps no state between operations; callers reset it before each extraction all the same.
  virtual void Clear() {}

  // Reads the root string, refuses it unless relative, then ExtractTree. Returns the root.
  std::string ExtractPackage(ByteSource& source, const std::filesystem::path& baseDir);

  // The same into a staging directory, noting each file written with its digest
  // (StagedPatch::Written). Its files are written directly, with no temporary file each: a
  // failed extraction discards the whole directory. Given only, it writes just the files whose
  // InstalledFiles::ComparisonKey it holds and skips the rest, checking their names all the same.
  std::string ExtractPackage(ByteSource& source, StagedPatch& staged,
                             const std::set<std::string>* only = nullptr);

  // Reads a whole package as ExtractPackage does, checking every name, and writes nothing.
  // Returns the root; throws what ExtractPackage would for names or data.
  static std::string VerifyPackage(ByteSource& source);

  // Writes the tree of the directory record at the stream's position under baseDir + root.
  // Directories are created one level at a time (the root when missing, then each record's
  // directory); a failed creation is not reported, the files below it then fail.
  void ExtractTree(ByteSource& source, const std::filesystem::path& baseDir, std::string_view root);

  // Walks the directory record like ExtractTree but writes only the start-up class, skipping
  // every other file's content. The record holding the class is left right after it. If
  // further file records follow it there, the walk ends: the enclosing records could not be
  // read in step.
  void ExtractStartUpClass(ByteSource& source, const std::filesystem::path& baseDir,
                           std::string_view root);

  // POSIX has no hidden attribute: does nothing.
  static void HideDirectory(const std::filesystem::path& path);

  // Deletes everything inside path, sub-trees included; path itself stays. Symbolic links are
  // removed, never followed. Entries that cannot be deleted are left, silently.
  static void DeleteDirectoryContents(const std::filesystem::path& path);

};

}  // namespace vrh
