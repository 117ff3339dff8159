#include "app/SelfReplacement.h"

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
    ProgressWait(worker, worker, launcher.Display(), NegativeTotal::kAsIs, launcher.Pump());
  }
  return !launcher.State().UpdateFailed;
}

void Restart(Launcher& launcher) {
  Settings& settings = launcher.GetSettings();
  launcher.Display().EndDownloadDisplay("");
  settings.WriteText("AUI", "DOWNLOADED_EXE", "TRUE");
  settings.WriteText("AUI", "NUM_FAILED_EXE_DOWNLOADS", "0");
  launcher.Messages().ShowMessage(std::string(kRestartMessage));
  // Not checked: without the swapper the old launcher starts next time and downloads again.
  const LauncherState& state = launcher.State();
  StartDetached(launcher.Paths().Resolve(kPatchSwapper),
                PatchSwapperParameters(OwnProcessId(), state.ShortName), state.ProgramDir);
  launcher.Window().CloseMainWindow();
}

}  // namespace

bool ReplaceLauncher(Launcher& launcher) {
  LauncherState& state = launcher.State();
  const Deployment& deployment = state.deployment;
  Settings& settings = launcher.GetSettings();
  DownloadDisplay& display = launcher.Display();
  settings.WriteText("AUI", "LAST_DOWNLOAD", deployment.webToken);
  display.StartDownloadDisplay(1, std::string(kLauncherDownloadTitle), deployment.webSourceLine);
  launcher.Pump().ProcessPendingEvents();
  bool downloaded = DownloadLauncher(launcher, false);
  if (!downloaded) {
    state.UpdateFailed = false;
    settings.WriteText("AUI", "LAST_DOWNLOAD", deployment.updateToken);
    display.SetDownloadSource(deployment.updateSourceLine);
    downloaded = DownloadLauncher(launcher, true);
  }
  if (downloaded) {
    Restart(launcher);
    return true;
  }
  settings.WriteText("AUI", "LAST_DOWNLOAD", Deployment::kCouldNotDownloadToken);
  state.ErrorStatus = ErrorStatus::esCouldNotDownloadNewExe;
  IncrementCounter(settings, "AUI", "NUM_FAILED_EXE_DOWNLOADS");
  display.EndDownloadDisplay("Failed To Download");
  return false;
}

std::string PatchSwapperParameters(int processId, const std::string& shortName) {
  return " " + std::to_string(processId) + " " + shortName;
}

}  // namespace vrh
