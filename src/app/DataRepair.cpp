/*
 * Checks the installed data files, fetches again each patch holding the latest copy of a missing
 * or damaged file, and puts the before and after checks into words. RepairDataFiles takes the
 * directory lock and sweeps leftovers, then hands over to RepairDataFilesHoldingLock, which groups
 * the faults by patch and fetches each group from both sources while driving the download panel.
 * RepairMessage reads the outcome it returns.
 */
#include "app/DataRepair.h"

#include <optional>
#include <set>
#include <utility>

#include "app/DownloadSources.h"
#include "app/Launcher.h"
#include "app/UpdateSequence.h"
#include "core/InstalledFiles.h"
#include "core/Leftovers.h"
#include "platform/DirectoryLock.h"

namespace vrh {
namespace {

// Caps the fault lines RepairMessage lists; the rest are counted in one "... and N more." line.
constexpr size_t kFaultsInMessage = 10;

std::string Patches(const std::vector<int32_t>& patches) {
  // One patch takes "patch " before its description; two or more take "patches ".
  return (patches.size() == 1 ? "patch " : "patches ") + InstalledFiles::DescribePatches(patches);
}

std::string FaultLine(const FileFault& fault) {
  return fault.path + ": " + (fault.kind == FileFault::Kind::kMissing ? "missing" : "damaged") +
         " (its latest version is in patch " + std::to_string(fault.patch) + ")";
}

// Fetches the patch for the files it is to put back; true when it did.
bool FetchForFiles(Launcher& launcher, int32_t patch, const std::set<std::string>& files) {
  // FetchPackage reports success from UpdateFailed, so a failure left by an earlier patch would
  // otherwise count against this one.
  launcher.State().UpdateFailed = false;
  return DownloadFromBothSources(
      launcher, {.beforeFirst = {},
                 .attempt =
                     [&](DownloadSource source) {
                       return FetchPackage(launcher,
                                           {.name = launcher.State().ShortName,
                                            .version = patch,
                                            .source = source},
                                           files);
                     },
                 .showUpdateSource = true,
                 .failure = ErrorStatus::esCouldNotDownloadNewFiles});
}

}  // namespace

std::vector<std::string> FaultLines(const InstallationCheck& check) {
  std::vector<std::string> lines;
  for (const FileFault& fault : check.faults) lines.push_back(FaultLine(fault));
  return lines;
}

std::vector<std::string> CheckSummary(const InstallationCheck& check) {
  // Without a record nothing was checked, so this explanation is the whole summary and no
  // uncovered line follows.
  if (!check.recordFound) {
    return {"This installation has no record of its data files: its patches were installed "
            "before the launcher kept one, so nothing was checked. Deleting VRH.dat downloads "
            "every patch again and records them."};
  }
  std::vector<std::string> lines;
  if (check.faults.empty()) {
    lines.push_back("Every recorded data file (" + std::to_string(check.filesChecked) +
                    ") is as its patch installed it.");
  } else {
    lines.push_back("Missing or damaged: " + std::to_string(check.faults.size()) + " of " +
                    std::to_string(check.filesChecked) +
                    " recorded data files, whose latest versions are in " +
                    Patches(check.PatchesToFetch()) + ".");
  }
  if (!check.uncovered.empty()) {
    lines.push_back("The record does not cover " + Patches(check.uncovered) +
                    ", installed before the launcher kept one: files only they brought were "
                    "not checked.");
  }
  return lines;
}

RepairOutcome RepairDataFiles(Launcher& launcher) {
  // The lock lives in the optional until the function returns, covering the sweep and the whole
  // repair.
  const std::optional<DirectoryLock> lock = DirectoryLock::TryLock(launcher.Paths().Dir());
  if (!lock) {
    RepairOutcome outcome;
    outcome.alreadyRunning = true;
    return outcome;
  }
  SweepLeftovers(launcher.Paths());
  return RepairDataFilesHoldingLock(launcher);
}

// A patch that cannot be fetched does not stop the others.
RepairOutcome RepairDataFilesHoldingLock(Launcher& launcher) {
  RepairOutcome outcome;
  outcome.before = CheckInstallation(launcher.Paths());
  // after starts as a copy of before, so the early return below gives both the same findings
  // without a second check.
  outcome.after = outcome.before;
  if (outcome.before.faults.empty()) return outcome;
  const auto byPatch = outcome.before.FaultsByPatch();
  DownloadDisplay& display = launcher.Display();
  display.StartDownloadDisplay(static_cast<int>(byPatch.size()), std::string(kRepairTitle),
                               launcher.State().deployment.webSourceLine);
  int current = 1;
  // current numbers the patches from 1 to byPatch.size(), matching the count the panel started
  // with; a patch that fails goes to notFetched and the loop goes on.
  for (const auto& [patch, files] : byPatch) {
    display.SetCurrentUpdate(current++);
    // Reset for each patch because a failed web attempt leaves the line naming the update server.
    display.SetDownloadSource(launcher.State().deployment.webSourceLine);
    (FetchForFiles(launcher, patch, files) ? outcome.fetched : outcome.notFetched)
        .push_back(patch);
  }
  display.EndDownloadDisplay(outcome.notFetched.empty() ? "" : "failed to download file(s)");
  outcome.after = CheckInstallation(launcher.Paths());
  return outcome;
}

std::string RepairMessage(const RepairOutcome& outcome) {
  if (outcome.alreadyRunning) return std::string(kUpdateAlreadyRunningText);
  std::string text;
  const auto add = [&text](const std::string& line) { text += (text.empty() ? "" : "\n") + line; };
  if (outcome.before.faults.empty()) {
    for (const std::string& line : CheckSummary(outcome.before)) add(line);
    return text;
  }
  if (!outcome.fetched.empty()) {
    add("Fetched " + Patches(outcome.fetched) + " again for the missing or damaged files.");
  }
  if (!outcome.notFetched.empty()) {
    add("Could not download " + Patches(outcome.notFetched) + ". Try again later.");
  }
  // Fault lines come from after, so they list what is still wrong; with 13 left, 10 lines are
  // shown, then "... and 3 more.".
  const std::vector<std::string> faults = FaultLines(outcome.after);
  for (size_t i = 0; i < faults.size() && i < kFaultsInMessage; ++i) add(faults[i]);
  if (faults.size() > kFaultsInMessage) {
    add("... and " + std::to_string(faults.size() - kFaultsInMessage) + " more.");
  }
  for (const std::string& line : CheckSummary(outcome.after)) add(line);
  return text;
}

}  // namespace vrh
