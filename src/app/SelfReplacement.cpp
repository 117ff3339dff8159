#include "app/SelfReplacement.h"

#include <unistd.h>

#include "app/Launcher.h"
#include "app/WorkerWait.h"
#include "net/CDownloadWebFileThread.h"
#include "platform/Process.h"

namespace vrh {
namespace {

constexpr std::string_view kLauncherFileName = "VRH.exe";

// One download attempt; true when it succeeded.
bool DownloadLauncher(Launcher& launcher, bool useUpdateServer) {
  {
    CDownloadWebFileThread worker(launcher.State(), std::string(kLauncherFileName));
    worker.UseUpdateServer = useUpdateServer;
    ProgressWait(worker, worker, launcher.View());
  }
  return !launcher.State().UpdateFailed;
}

void Restart(Launcher& launcher) {
  Settings& settings = launcher.GetSettings();
  LauncherView& view = launcher.View();
  view.EndDownloadDisplay("");
  settings.WriteText("AUI", "DOWNLOADED_EXE", "TRUE");
  settings.WriteText("AUI", "NUM_FAILED_EXE_DOWNLOADS", "0");
  view.ShowMessage(std::string(kRestartMessage));
  // Not checked: without the swapper the old launcher starts next time and downloads again.
  const LauncherState& state = launcher.State();
  StartDetached(launcher.Paths().Resolve(kPatchSwapper),
                PatchSwapperParameters(getpid(), state.ShortName), state.ProgramDir);
  view.CloseMainWindow();
}

}  // namespace

bool ReplaceLauncher(Launcher& launcher) {
  LauncherState& state = launcher.State();
  const Deployment& deployment = state.deployment;
  Settings& settings = launcher.GetSettings();
  LauncherView& view = launcher.View();
  settings.WriteText("AUI", "LAST_DOWNLOAD", deployment.webToken);
  view.StartDownloadDisplay(1, std::string(kLauncherDownloadTitle), deployment.webSourceLine);
  view.ProcessPendingEvents();
  bool downloaded = DownloadLauncher(launcher, false);
  if (!downloaded) {
    state.UpdateFailed = false;
    settings.WriteText("AUI", "LAST_DOWNLOAD", deployment.updateToken);
    view.SetDownloadSource(deployment.updateSourceLine);
    downloaded = DownloadLauncher(launcher, true);
  }
  if (downloaded) {
    Restart(launcher);
    return true;
  }
  settings.WriteText("AUI", "LAST_DOWNLOAD", Deployment::kCouldNotDownloadToken);
  state.ErrorStatus = ErrorStatus::esCouldNotDownloadNewExe;
  IncrementCounter(settings, "AUI", "NUM_FAILED_EXE_DOWNLOADS");
  view.EndDownloadDisplay("Failed To Download");
  return false;
}

std::string PatchSwapperParameters(int processId, const std::string& shortName) {
  return " " + std::to_string(processId) + " " + shortName;
}

}  // namespace vrh
