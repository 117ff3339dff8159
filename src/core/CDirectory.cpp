/*
 * Unpacks or checks a packed tree by driving packed_tree::Walk with two callbacks: one for each
 * directory record and one for each file header. Every name is checked through PackagePath, and
 * each file the walk handles is either written or skipped, so the source stays aligned with the
 * next header. The variants differ in where files go and which are written: all of them under a
 * base directory, a chosen set into a staging directory with digests noted, or only the start-up
 * class.
 */
#include "core/CDirectory.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <system_error>
#include <vector>

#include "core/Errors.h"
#include "core/FileNames.h"
#include "core/InstalledFiles.h"
#include "core/PackagePath.h"
#include "core/PackedTree.h"
#include "core/PendingFile.h"

namespace vrh {
namespace {

using packed_tree::AfterFile;
using packed_tree::FileHeader;

// A skipped file's names are checked too, so that a refused name fails the walk whether or not
// its content is written. (Resolve checks the names of a file that is written.)
void CheckNames(const FileHeader& file) {
  PackagePath::CheckName(file.directory);
  PackagePath::CheckName(file.name);
}

void WriteFile(ByteSource& source, PackagePath& paths, std::string_view root,
               const FileHeader& file) {
  const std::filesystem::path target = paths.Resolve({root, file.directory, file.name});
  WriteFileFrom(source, file.size, target);
  // The target is registered with paths only once its content is written.
  paths.Added(target);
}

std::string ReadRoot(ByteSource& source) {
  std::string root;
  // ReadString never fails, so a root without a terminator becomes the rest of the data and
  // CheckName decides on it.
  source.ReadString(root);
  PackagePath::CheckName(root);
  return root;
}

// Creates each record's directory, one level, as the walk meets it.
packed_tree::OnDirectory CreateRecordDirectory(PackagePath& paths, std::string_view root) {
  // Holds paths and root by reference, so the callback must not outlive the caller's call.
  return [&paths, root](const std::string& name) {
    paths.CreateDirectory(paths.Resolve({root, name}));
  };
}

}  // namespace

std::string CDirectory::ExtractPackage(ByteSource& source, const std::filesystem::path& baseDir) {
  std::string root = ReadRoot(source);
  ExtractTree(source, baseDir, root);
  return root;
}

std::string CDirectory::ExtractPackage(ByteSource& source, StagedPatch& staged,
                                       const std::set<std::string>* only) {
  std::string root = ReadRoot(source);
  PackagePath paths(staged.Dir());
  paths.CreateDirectory(paths.Resolve({root}));
  packed_tree::Walk(source, CreateRecordDirectory(paths, root), [&](const FileHeader& file, bool) {
    std::string path = root + file.directory + file.name;
    // The joined path, mapped by InstalledFiles::ComparisonKey, decides whether the file is
    // written.
    if (only && !only->contains(InstalledFiles::ComparisonKey(path))) {
      // A skipped file's joined path is still checked, so a refused name fails the extraction
      // either way.
      PackagePath::CheckJoined({root, file.directory, file.name});
      source.Skip(file.size);
      return AfterFile::kNextFile;
    }
    const std::filesystem::path target = paths.Resolve({root, file.directory, file.name});
    const Blake2b::Digest digest = WriteNewFileFrom(source, file.size, target);
    paths.Added(target);
    // Each written file is noted with its size and the digest WriteNewFileFrom returned while
    // writing it.
    staged.Note({.path = std::move(path), .size = file.size, .digest = digest});
    return AfterFile::kNextFile;
  });
  return root;
}

// The root directory is checked as the extraction creates it, also when no record follows.
std::string CDirectory::VerifyPackage(ByteSource& source) {
  std::string root = ReadRoot(source);
  PackagePath::CheckJoined({root});
  packed_tree::Walk(
      source, [&root](const std::string& name) { PackagePath::CheckJoined({root, name}); },
      [&](const FileHeader& file, bool) {
        PackagePath::CheckJoined({root, file.directory, file.name});
        source.Skip(file.size);
        return AfterFile::kNextFile;
      });
  return root;
}

void CDirectory::ExtractTree(ByteSource& source, const std::filesystem::path& baseDir,
                             std::string_view root) {
  PackagePath paths(baseDir);
  paths.CreateDirectory(paths.Resolve({root}));
  packed_tree::Walk(source, CreateRecordDirectory(paths, root), [&](const FileHeader& file, bool) {
    WriteFile(source, paths, root, file);
    return AfterFile::kNextFile;
  });
}

void CDirectory::ExtractStartUpClass(ByteSource& source, const std::filesystem::path& baseDir,
                                     std::string_view root) {
  PackagePath paths(baseDir);
  const std::filesystem::path rootPath = paths.Resolve({root});
  std::error_code error;
  // An existing root is left as it is; only a root this call creates is hidden.
  if (!std::filesystem::is_directory(rootPath, error)) {
    paths.CreateDirectory(rootPath);
    HideDirectory(rootPath);
  }
  const auto onFile = [&](const FileHeader& file, bool lastInRecord) {
    if (!EqualsNoCase(file.name, kStartUpClassName)) {
      CheckNames(file);
      source.Skip(file.size);
      return AfterFile::kNextFile;
    }
    WriteFile(source, paths, root, file);
    // If the class is the last file of its record, the walk continues; if other files of that
    // record follow it, the walk ends here.
    return lastInRecord ? AfterFile::kNextFile : AfterFile::kEndWalk;
  };
  packed_tree::Walk(source, CreateRecordDirectory(paths, root), onFile);
}

void CDirectory::HideDirectory(const std::filesystem::path&) {}

void CDirectory::DeleteDirectoryContents(const std::filesystem::path& path) {
  // Entries are collected first so that removal never changes the directory under a live iterator.
  std::vector<std::filesystem::path> entries;
  std::error_code error;
  // An iteration error stops the listing, but what was already listed is still removed.
  for (std::filesystem::directory_iterator entry(path, error), end; !error && entry != end;
       entry.increment(error)) {
    entries.push_back(entry->path());
  }
  for (const auto& entry : entries) {
    // remove_all removes a symbolic link itself and does not descend through one.
    std::filesystem::remove_all(entry, error);
  }
}

}  // namespace vrh
