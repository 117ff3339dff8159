#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/InstallationCheck.h"

namespace vrh {

class Launcher;

inline constexpr std::string_view kRepairTitle = "Repairing damaged artwork, sound, etc";

// The check's findings in words: a line per faulty file, then what the check covered and what
// it found. The same text on the terminal and in the troubleshooting window.
std::vector<std::string> FaultLines(const InstallationCheck& check);
std::vector<std::string> CheckSummary(const InstallationCheck& check);

// How a repair went.
struct RepairOutcome {
  // Another run held the program directory: nothing was checked or changed.
  bool alreadyRunning = false;
  InstallationCheck before;
  // After the repair; the same as before when nothing needed fetching.
  InstallationCheck after;
  // The patches fetched and put back, and those that could be fetched from neither source.
  std::vector<int32_t> fetched;
  std::vector<int32_t> notFetched;

  bool Complete() const { return !alreadyRunning && after.faults.empty(); }
};

// Puts back the data files that are missing or damaged (CheckInstallation): each patch that
// carries the latest version of one of them is fetched again, from the web server first and the
// update server second, as the update sequence fetches (signed when the deployment has a key),
// and only those files of it are put in place. The progress shows in the download panel. Takes
// the program directory's lock (another run holding it: alreadyRunning, nothing done) and
// sweeps the leftovers of interrupted runs first.
RepairOutcome RepairDataFiles(Launcher& launcher);
// The same for a caller that holds the lock and has swept (RunLauncher).
RepairOutcome RepairDataFilesHoldingLock(Launcher& launcher);

// What the player is told after a repair.
std::string RepairMessage(const RepairOutcome& outcome);

}  // namespace vrh
