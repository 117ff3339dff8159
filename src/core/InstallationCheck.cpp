/*
 * Checks installed files against the launcher's record. CheckInstallation loads the record and
 * notes which installed patches it does not cover. It then resolves each entry's path under the
 * program directory and compares size and BLAKE2b digest, collecting faults. FaultsByPatch and
 * PatchesToFetch group those faults by the patch that carries each file's latest version.
 */
#include "core/InstallationCheck.h"

#include <filesystem>
#include <optional>
#include <span>
#include <system_error>

#include "core/Blake2b.h"
#include "core/FileSource.h"
#include "core/InstalledFiles.h"
#include "core/PackagePath.h"
#include "core/VersionFile.h"

namespace vrh {
namespace {

namespace fs = std::filesystem;

Blake2b::Digest DigestOf(const fs::path& file) {
  FileSource source(file);
  Blake2b digest;
  // Hashes the file in the chunks FileSource::Peek offers until it offers an empty one; each chunk
  // is consumed once hashed.
  for (std::span<const uint8_t> view = source.Peek(); !view.empty(); view = source.Peek()) {
    digest.Update(view);
    source.Consume(view.size());
  }
  return digest.Finish();
}

// Whether the file at path holds what entry recorded; nullopt when there is no such file.
std::optional<bool> Matches(const fs::path& path, const InstalledFiles::Entry& entry) {
  std::error_code error;
  // A path that does not exist, is no regular file or cannot be examined counts as missing
  // (nullopt).
  if (!fs::is_regular_file(path, error)) return std::nullopt;
  const uintmax_t size = fs::file_size(path, error);
  // Size is compared first, so a file of the wrong length is reported damaged without being read.
  if (error || size != entry.size) return false;
  try {
    return DigestOf(path) == entry.digest;
  } catch (const std::exception&) {
    return false;  // a file that cannot be read is no good to the game either
  }
}

int32_t InstalledDataVersion(const ProgramPaths& paths) {
  const fs::path file = paths.DataVersionFile();
  std::error_code error;
  // Without a data version file the version is 0, and Uncovered(0) leaves no patch uncovered.
  return fs::exists(file, error) ? VersionFile(file).Read() : 0;
}

}  // namespace

std::map<int32_t, std::set<std::string>> InstallationCheck::FaultsByPatch() const {
  std::map<int32_t, std::set<std::string>> byPatch;
  for (const FileFault& fault : faults) {
    byPatch[fault.patch].insert(InstalledFiles::ComparisonKey(fault.path));
  }
  return byPatch;
}

std::vector<int32_t> InstallationCheck::PatchesToFetch() const {
  std::vector<int32_t> patches;
  for (const auto& [patch, files] : FaultsByPatch()) patches.push_back(patch);
  return patches;
}

InstallationCheck CheckInstallation(const ProgramPaths& paths) {
  const InstalledFiles record = InstalledFiles::Load(paths.InstalledFilesRecord());
  InstallationCheck check;
  check.recordFound = !record.Empty();
  check.uncovered = record.Uncovered(InstalledDataVersion(paths));
  PackagePath installation(paths.Dir());
  for (const auto& [key, entry] : record.Entries()) {
    ++check.filesChecked;
    const std::optional<bool> matches = Matches(installation.Resolve({entry.path}), entry);
    // Only an engaged true passes; an engaged false converts to true below and is damaged, while
    // nullopt is missing.
    if (matches == true) continue;
    check.faults.push_back({.kind = matches ? FileFault::Kind::kDamaged : FileFault::Kind::kMissing,
                            .path = entry.path,
                            .patch = entry.patch});
  }
  return check;
}

}  // namespace vrh
