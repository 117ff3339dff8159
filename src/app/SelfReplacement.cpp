#include "app/SelfReplacement.h"

#include "app/DownloadSources.h"
#include "app/Launcher.h"
#include "app/StepRecords.h"
#include "app/WorkerWait.h"
#include "net/CDownloadWebFileThread.h"
#include "platform/Process.h"

namespace vrh {
namespace {

constexpr std::string_view kLauncherFileName = "VRH.exe";

// One download attempt; true when it succeeded. Unlike the other workers, which keep the update
// server's address from when the launcher started, the launcher's download goes to the game
// host the game-server monitor settled on.
bool DownloadLauncher(Launcher& launcher, DownloadSource source) {
  {
    LauncherState& state = launcher.State();
    CDownloadWebFileThread worker(state, state.GameHost, state.UpdatePort,
                                  {.fileName = std::string(kLauncherFileName),
                                   .source = source,
                                   .announced = state.LatestLauncherVersion});
    ProgressWait(worker, worker, launcher.Display(), NegativeTotal::kAsIs, launcher.Pump());
    worker.RecordOutcome(state);
  }
  return !launcher.State().UpdateFailed;
}

void Restart(Launcher& launcher) {
  Settings& settings = launcher.GetSettings();
  launcher.Display().EndDownloadDisplay("");
  RecordStepSuccess(settings, ErrorStatus::esCouldNotDownloadNewExe);
  launcher.Messages().ShowMessage(std::string(kRestartMessage));
  // Not checked: without the swapper the old launcher starts next time and downloads again.
  const LauncherState& state = launcher.State();
  StartDetached(launcher.Paths().Resolve(kPatchSwapper),
                PatchSwapperParameters(OwnProcessId(), state.ShortName), state.ProgramDir);
  launcher.Window().CloseMainWindow();
}

}  // namespace

bool ReplaceLauncher(Launcher& launcher) {
  const bool downloaded = DownloadFromBothSources(
      launcher,
      {.beforeFirst =
           [&launcher] {
             launcher.Display().StartDownloadDisplay(1, std::string(kLauncherDownloadTitle),
                                                     launcher.State().deployment.webSourceLine);
             launcher.Pump().ProcessPendingEvents();
           },
       .attempt = [&launcher](DownloadSource source) { return DownloadLauncher(launcher, source); },
       .showUpdateSource = true,
       .failure = ErrorStatus::esCouldNotDownloadNewExe});
  if (downloaded) {
    Restart(launcher);
    return true;
  }
  RecordStepFailure(launcher.State(), launcher.GetSettings(),
                    ErrorStatus::esCouldNotDownloadNewExe);
  launcher.Display().EndDownloadDisplay("Failed To Download");
  return false;
}

// Built by appending: GCC 12 at -O3 takes " " + std::to_string(...) for an overlapping copy (a
// false -Wrestrict).
std::string PatchSwapperParameters(int processId, const std::string& shortName) {
  std::string parameters(1, ' ');
  parameters += std::to_string(processId);
  parameters += ' ';
  parameters += shortName;
  return parameters;
}

}  // namespace vrh
