#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/InstalledFiles.h"
#include "core/PackagePath.h"

namespace vrh {

// A data patch installed all or nothing. The package is unpacked first into a staging directory
// below the installation (CDirectory::ExtractPackage with Dir() as its base), and Install moves
// the result into place only once the whole package has been read without fault. So a package
// that is cut, malformed or refused, or that does not fit on the disk, adds nothing to the
// installation; and the staging directory lives on the installation's file system, where
// moving a file is a rename.
class StagedPatch {
 public:
  // The staging directory's name: this prefix and random characters.
  static constexpr std::string_view kStagingPrefix = ".vrh-staging-";

  // Creates the staging directory below installDir; FileCreateError names the cause when it
  // cannot.
  explicit StagedPatch(std::filesystem::path installDir);
  // Removes the staging directory with whatever is still in it.
  ~StagedPatch();
  StagedPatch(const StagedPatch&) = delete;
  StagedPatch& operator=(const StagedPatch&) = delete;

  const std::filesystem::path& Dir() const { return m_staging; }

  // The extraction notes each file it wrote below Dir(), for the record of installed files.
  void Note(WrittenFile file) { m_written.push_back(std::move(file)); }
  const std::vector<WrittenFile>& Written() const { return m_written; }

  // Moves what was unpacked below Dir() into the installation, parents before their contents,
  // matching each name against the installation's entries without regard to letter case as an
  // extraction does; a replaced file's permissions carry over. A directory the installation
  // does not have yet moves whole, in one rename. When an entry cannot be put in
  // place, the files and directories this call added are removed again (files it replaced stay
  // replaced) and FileCreateError names the entry and the system's reason.
  void Install();

 private:
  // What Install added so far, to be taken back when it fails.
  struct Added {
    std::vector<std::filesystem::path> files;
    std::vector<std::filesystem::path> trees;  // directories moved whole
    std::vector<std::filesystem::path> directories;
  };

  static void InstallDirectory(const std::filesystem::path& staged, const std::string& name,
                               PackagePath& paths, Added& added);
  static void MoveTree(const std::filesystem::path& staged, const std::filesystem::path& target,
                       Added& added);
  static void MoveFile(const std::filesystem::path& staged, const std::filesystem::path& target,
                       Added& added);
  static void MakeDirectory(const std::filesystem::path& target, Added& added);
  static void TakeBack(const Added& added);

  std::filesystem::path m_installDir;
  std::filesystem::path m_staging;
  std::vector<WrittenFile> m_written;
};

}  // namespace vrh
