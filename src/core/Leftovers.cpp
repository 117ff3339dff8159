#include "core/Leftovers.h"

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "core/LauncherFiles.h"

namespace vrh {

namespace fs = std::filesystem;

size_t SweepLeftovers(const ProgramPaths& paths) {
  const std::vector<std::string> atomicTargets = {paths.SettingsFile().filename().string(),
                                                  paths.DataVersionFile().filename().string(),
                                                  paths.ClientVersionFile().filename().string()};
  std::vector<fs::path> found;
  std::error_code error;
  for (fs::recursive_directory_iterator
           entry(paths.Dir(), fs::directory_options::skip_permission_denied, error),
       end;
       !error && entry != end; entry.increment(error)) {
    const std::string name = entry->path().filename().string();
    if (launcher_files::IsWorkInProgress(name)) {
      found.push_back(entry->path());
      entry.disable_recursion_pending();
    } else if (entry.depth() == 0 && launcher_files::IsAtomicWriteLeftover(name, atomicTargets)) {
      found.push_back(entry->path());
    }
  }
  size_t removed = 0;
  for (const fs::path& path : found) {
    if (fs::remove_all(path, error) > 0 && !error) ++removed;
  }
  return removed;
}

}  // namespace vrh
