/*
 * Runs one launcher from the running-game check to the exit clean-up, with the window's event
 * loop, one update sequence or a data repair as its body. The two windowless bodies take the
 * program directory's lock and sweep leftovers before the Launcher is constructed. The lock lives
 * in an optional declared outside the try, so it is held through the body and ExitCleanUp and
 * released only as RunLauncher returns. Exceptions from the start-up or the body are printed and
 * turned into result flags.
 */
#include "app/ProgramEntry.h"

#include <exception>
#include <optional>
#include <string>

#include "app/GameLaunch.h"
#include "app/Launcher.h"
#include "core/Leftovers.h"
#include "core/ProgramPaths.h"
#include "platform/DirectoryLock.h"
#include "platform/TopLevelWindows.h"

namespace vrh {
namespace {

// Each body fills only its own part of result; the event loop fills none.
void RunBody(Launcher& launcher, const EntryOptions& options, EntryResult& result) {
  switch (options.body) {
    case EntryBody::kEventLoop:
      launcher.Window().RunEventLoop(launcher);
      return;
    case EntryBody::kUpdateSequence:
      result.update = UpdateSequence(launcher).RunHoldingLock();
      return;
    case EntryBody::kRepair:
      result.repair = RepairDataFilesHoldingLock(launcher);
      return;
  }
}

}  // namespace

bool SearchForHandle() {
  return TopLevelWindowExists("Varnholt", "MainClass.MainClass");
}

EntryResult RunLauncher(LauncherState& state, LauncherView& view, const EntryOptions& options,
                        std::FILE* errors) {
  EntryResult result;
  // This check comes before any lock or start-up, and its early return skips ExitCleanUp.
  if (SearchForHandle()) {
    view.ShowMessage(kGameRunningMessage);
    result.exitStatus = kGameRunningExitStatus;
    return result;
  }
  std::optional<DirectoryLock> lock;
  try {
    if (options.body != EntryBody::kEventLoop) {
      // Held from before the start-up, whose writes touch the installation too, to the end.
      lock = DirectoryLock::TryLock(state.ProgramDir);
      // When another run holds the lock, both outcomes report alreadyRunning, and returning here
      // skips ExitCleanUp.
      if (!lock) {
        std::fprintf(errors, "%s%s\n", options.errorPrefix.c_str(),
                     std::string(kUpdateAlreadyRunningText).c_str());
        result.update.alreadyRunning = true;
        result.repair.alreadyRunning = true;
        return result;
      }
      SweepLeftovers(ProgramPaths(state.ProgramDir, state.ShortName));
    }
    Launcher launcher(state, view);
    // Set only after the constructor returns, so a throwing start-up leaves it false.
    result.startedUp = true;
    // An empty starter in options keeps the Launcher's own gameStarter.
    if (options.gameStarter) launcher.gameStarter = options.gameStarter;
    RunBody(launcher, options, result);
  } catch (const std::exception& error) {
    result.stoppedByError = true;
    // This overwrites the update outcome whatever the body. The status is the one state had
    // reached when the exception left.
    result.update = {.status = state.ErrorStatus,
                     .gameStarted = false,
                     .launcherReplaced = false,
                     .alreadyRunning = false};
    std::fprintf(errors, "%s%s\n", options.errorPrefix.c_str(), error.what());
  }
  ExitCleanUp(state);
  return result;
}

}  // namespace vrh
