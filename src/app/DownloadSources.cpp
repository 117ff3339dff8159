/*
 * Runs a download against the web server and then the update server, writing to the settings which
 * source is being tried, and fetches one package through a worker whose progress the download
 * panel shows while the launcher waits.
 */
#include "app/DownloadSources.h"

#include "app/Launcher.h"
#include "app/SettingsKeys.h"
#include "app/WorkerWait.h"

namespace vrh {
namespace {

void RecordSource(Launcher& launcher, std::string_view token) {
  launcher.GetSettings().WriteText(keys::kLastDownload, token);
}

}  // namespace

bool DownloadFromBothSources(Launcher& launcher, const TwoSourceDownload& download) {
  const Deployment& deployment = launcher.State().deployment;
  RecordSource(launcher, deployment.webToken);
  if (download.beforeFirst) download.beforeFirst();
  if (download.attempt(DownloadSource::kWebServer)) return true;
  // Clears the web attempt's failure, so the second attempt's result depends only on itself.
  launcher.State().UpdateFailed = false;
  RecordSource(launcher, deployment.updateToken);
  if (download.showUpdateSource) {
    launcher.Display().SetDownloadSource(deployment.updateSourceLine);
  }
  if (download.attempt(DownloadSource::kUpdateServer)) return true;
  launcher.State().ErrorStatus = download.failure;
  RecordSource(launcher, Deployment::kCouldNotDownloadToken);
  return false;
}

bool FetchPackage(Launcher& launcher, PackageRequest request, FileSelection onlyFiles) {
  LauncherState& state = launcher.State();
  const DownloadSource source = request.source;
  const WorkerAddress& address = launcher.Workers();
  CRequestECDFileThread worker(state, launcher.Directory(), address.host, address.port,
                               std::move(request), std::move(onlyFiles));
  // The outcome is recorded only after the wait returns, and the result is read from
  // state.UpdateFailed once RecordOutcome has written to the state.
  ProgressWait(worker, worker, launcher.Display(), NegativeTotal::kAsOne, launcher.Pump());
  worker.RecordOutcome(state);
  if (!worker.InstallFailure().empty()) state.InstallFailure = worker.InstallFailure();
  // A proxy failure text is kept only for a failed, unrefused web-server attempt while a proxy is
  // configured.
  if (source == DownloadSource::kWebServer && worker.Failed() && !worker.Refused() &&
      !state.deployment.httpProxy.empty()) {
    state.ProxyFailure = worker.FailureText();
  }
  return !state.UpdateFailed;
}

}  // namespace vrh
