#include "core/Leftovers.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "core/FileNames.h"
#include "core/PendingFile.h"
#include "core/StagedPatch.h"
#include "files/FileReplacement.h"

namespace vrh {
namespace {

namespace fs = std::filesystem;

// mkstemp's six random characters.
constexpr size_t kRandomLength = 6;

bool IsOurTemporaryName(const std::string& name) {
  return name.starts_with(PendingFile::kTemporaryPrefix) ||
         name.starts_with(StagedPatch::kStagingPrefix);
}

// "vrh.cfg.tmpAbC123" for the settings file "vrh.cfg".
bool IsAtomicWriteLeftover(const std::string& name, const std::vector<std::string>& targets) {
  constexpr std::string_view kSuffix = FileReplacement::kTemporarySuffix;
  const size_t length = name.size();
  if (length <= kSuffix.size() + kRandomLength) return false;
  const std::string_view random = std::string_view(name).substr(length - kRandomLength);
  const std::string_view stem =
      std::string_view(name).substr(0, length - kRandomLength - kSuffix.size());
  const bool randomPart = std::ranges::all_of(
      random, [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
  return randomPart && name.substr(stem.size(), kSuffix.size()) == kSuffix &&
         std::ranges::any_of(targets,
                             [stem](const std::string& target) { return EqualsNoCase(stem, target); });
}

}  // namespace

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
    if (IsOurTemporaryName(name)) {
      found.push_back(entry->path());
      entry.disable_recursion_pending();
    } else if (entry.depth() == 0 && IsAtomicWriteLeftover(name, atomicTargets)) {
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
