/*
 * Clears what interrupted runs left in the program directory tree. One recursive walk collects
 * three kinds of entries: work-in-progress names anywhere, atomic-write temporaries of the
 * settings, version and record files directly in the directory, and kept downloads. A second pass
 * removes what was collected. A kept download directly in the directory survives only while
 * StillNeeded finds its version newer than the installed one.
 */
#include "core/Leftovers.h"

#include <charconv>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <optional>
#include <string_view>
#include <string>
#include <system_error>
#include <vector>

#include "core/LauncherFiles.h"
#include "core/VersionFile.h"

namespace vrh {

namespace fs = std::filesystem;

namespace {

// The installed version a version file records; none when it cannot be read.
std::optional<int32_t> InstalledVersion(const fs::path& versionFile) {
  try {
    return VersionFile(versionFile).Read();
  } catch (const std::exception&) {
    // Any exception counts as an unknown version, not only ReadError.
    return std::nullopt;
  }
}

// The version in "<package><digits>.ecd"; none for any other name.
std::optional<int32_t> PackageVersion(std::string_view name, std::string_view package) {
  constexpr std::string_view kSuffix = ".ecd";
  // The name must be longer than package plus suffix, leaving at least one byte for digits:
  // "vrh12.ecd" with package "vrh" gives 12.
  if (name.size() <= package.size() + kSuffix.size() || !name.starts_with(package) ||
      !name.ends_with(kSuffix)) {
    return std::nullopt;
  }
  const std::string_view digits = name.substr(package.size(), name.size() - package.size() - kSuffix.size());
  int32_t version = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), version);
  if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return version;
}

// A kept download of a version newer than the installed one (or whose installed version cannot
// be read): the update still needs it.
bool StillNeeded(std::string_view keptName, const ProgramPaths& paths) {
  const std::string_view name = keptName.substr(launcher_files::kKeptDownloadPrefix.size());
  const std::string clientCode = ClientCodePackage(paths.ShortName());
  // The client-code form is tried first; a name in neither form is not needed, so it is removed.
  std::optional<int32_t> version = PackageVersion(name, clientCode);
  fs::path versionFile = paths.ClientVersionFile();
  if (!version) {
    version = PackageVersion(name, paths.ShortName());
    versionFile = paths.DataVersionFile();
  }
  if (!version) return false;
  const std::optional<int32_t> installed = InstalledVersion(versionFile);
  return !installed || *version > *installed;
}

}  // namespace

size_t SweepLeftovers(const ProgramPaths& paths) {
  // Targets come from the program's actual paths, not from the default short name launcher_files
  // uses.
  const std::vector<std::string> atomicTargets = {paths.SettingsFile().filename().string(),
                                                  paths.DataVersionFile().filename().string(),
                                                  paths.ClientVersionFile().filename().string(),
                                                  paths.InstalledFilesRecord().filename().string()};
  std::vector<fs::path> found;
  std::error_code error;
  for (fs::recursive_directory_iterator
           entry(paths.Dir(), fs::directory_options::skip_permission_denied, error),
       end;
       !error && entry != end; entry.increment(error)) {
    const std::string name = entry->path().filename().string();
    if (launcher_files::IsWorkInProgress(name)) {
      found.push_back(entry->path());
      // remove_all takes the whole directory, so there is no need to walk inside it.
      entry.disable_recursion_pending();
    } else if (entry.depth() == 0 && launcher_files::IsAtomicWriteLeftover(name, atomicTargets)) {
      found.push_back(entry->path());
    } else if (launcher_files::IsKeptDownload(name)) {
      // A kept download below the top level is always removed.
      if (entry.depth() != 0 || !StillNeeded(name, paths)) found.push_back(entry->path());
      entry.disable_recursion_pending();
    }
  }
  size_t removed = 0;
  // Removal waits until the walk ends, because removing entries during iteration leaves it
  // unspecified which are still visited.
  for (const fs::path& path : found) {
    if (fs::remove_all(path, error) > 0 && !error) ++removed;
  }
  return removed;
}

}  // namespace vrh
