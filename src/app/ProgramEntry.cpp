#include "app/ProgramEntry.h"

#include <exception>

#include "app/GameLaunch.h"
#include "app/Launcher.h"
#include "platform/TopLevelWindows.h"

namespace vrh {
namespace {

void RunBody(Launcher& launcher, const EntryOptions& options, EntryResult& result) {
  if (options.body == EntryBody::kEventLoop) {
    launcher.Window().RunEventLoop(launcher);
    return;
  }
  result.update = UpdateSequence(launcher).Run();
}

}  // namespace

bool SearchForHandle() {
  return TopLevelWindowExists("Varnholt", "MainClass.MainClass");
}

EntryResult RunLauncher(LauncherState& state, LauncherView& view, const EntryOptions& options,
                        std::FILE* errors) {
  EntryResult result;
  if (SearchForHandle()) {
    view.ShowMessage(kGameRunningMessage);
    result.exitStatus = kGameRunningExitStatus;
    return result;
  }
  try {
    Launcher launcher(state, view);
    result.startedUp = true;
    if (options.gameStarter) launcher.gameStarter = options.gameStarter;
    RunBody(launcher, options, result);
  } catch (const std::exception& error) {
    result.update = {.status = state.ErrorStatus, .gameStarted = false, .launcherReplaced = false};
    std::fprintf(errors, "%s%s\n", options.errorPrefix.c_str(), error.what());
  }
  ExitCleanUp(state);
  return result;
}

}  // namespace vrh
