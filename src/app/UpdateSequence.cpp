/*
 * Drives one update run against the update and web servers in a fixed order: the directory lock
 * and leftover sweep, a ping, the launcher check, the client-code and data version queries, the
 * data patches, the client code, the news offer and the closing record. Every step reads and
 * writes the shared LauncherState (m_state). A failed step leaves UpdateFailed set, and every
 * later network step checks Failed() first and is skipped. The recording steps and End run
 * whatever happened, so the settings file gets the versions reached and End either shows the error
 * dialog or starts the game. m_currentUpdate and m_updateCount feed the download display's
 * counters.
 */
#include "app/UpdateSequence.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <limits>
#include <optional>
#include <string>

#include "app/DownloadSources.h"
#include "app/Launcher.h"
#include "app/NetworkNotice.h"
#include "app/SelfReplacement.h"
#include "app/SettingsKeys.h"
#include "app/StepRecords.h"
#include "app/UpdateErrorDisplay.h"
#include "app/WorkerWait.h"
#include "core/Leftovers.h"
#include "core/ProgramPaths.h"
#include "core/VersionFile.h"
#include "net/CGetCurrentFileVersion.h"
#include "net/CGetLatestClassVersionThread.h"
#include "net/CGetLatestVersionThread.h"
#include "net/CPingThread.h"
#include "platform/DirectoryLock.h"

namespace vrh {
namespace {

// Closes the display when the data patches fail; kDownloadFailed closes it in CloseDisplay when
// the run as a whole has failed.
constexpr const char* kDataPatchesFailed = "failed to download file(s)";
constexpr const char* kDownloadFailed = "Failed to download needed files";
// Appended to the state's WebBaseUrl to form the news page's address.
constexpr const char* kNewsPage = "update_news.html";

// Constructs the worker on the update server's address, waits for it while the window handles
// its events, records its outcome and, when it succeeded, hands it to takeResult.
template <typename WorkerType, typename TakeResult>
void RunOnUpdateServer(Launcher& launcher, TakeResult takeResult) {
  // takeResult runs only when the worker itself reports success, so a failed worker's values never
  // reach the state through it.
  const WorkerAddress& address = launcher.Workers();
  WorkerType worker(launcher.State(), address.host, address.port);
  EventWait(worker, launcher.Pump());
  worker.RecordOutcome(launcher.State());
  if (!worker.Failed()) takeResult(worker);
}

// The panel counts in int; a count beyond it would never be reached anyway.
int DisplayedCount(int64_t count) {
  // A negative count passes through unchanged, but FetchDataPatches opens the display only for a
  // count above zero. Example: 3000000000 shows as 2147483647.
  return static_cast<int>(std::min<int64_t>(count, std::numeric_limits<int>::max()));
}

}  // namespace

// Holds references, so the sequence must not outlive the launcher whose state, settings and
// display it changes.
UpdateSequence::UpdateSequence(Launcher& launcher)
    : m_launcher(launcher),
      m_state(launcher.State()),
      m_settings(launcher.GetSettings()),
      m_display(launcher.Display()) {}

UpdateOutcome UpdateSequence::Run() {
  // The lock is a local of Run, so it is held through RunHoldingLock and released only when Run
  // returns.
  const std::optional<DirectoryLock> lock = DirectoryLock::TryLock(m_launcher.Paths().Dir());
  if (!lock) {
    m_launcher.Messages().ShowMessage(std::string(kUpdateAlreadyRunningText));
    m_launcher.Window().SetPlayGameEnabled(true);
    // ErrorStatus is returned as it stands, because this run cleared and set nothing.
    return {.status = m_state.ErrorStatus,
            .gameStarted = false,
            .launcherReplaced = false,
            .alreadyRunning = true};
  }
  // The sweep comes after the lock is taken, so it cannot remove files that another run holding
  // the lock is still using.
  SweepLeftovers(m_launcher.Paths());
  return RunHoldingLock();
}

// A run starts with no error: a later run in the same process must not show an earlier one's.
UpdateOutcome UpdateSequence::RunHoldingLock() {
  m_state.InstallFailure.clear();
  m_state.UpdateFailed = false;
  m_state.ErrorStatus = ErrorStatus::esNoError;
  m_state.RefusedDownload.clear();
  m_state.ProxyFailure.clear();
  // Ping runs unconditionally, since UpdateFailed was just cleared.
  Ping();
  // Both counters are reset for each run, and the first package fetched is shown as number 1.
  m_currentUpdate = 1;
  m_updateCount = 0;
  // When a replacement starts, the run returns here: no versions are recorded, no error dialog is
  // shown and the game is not started.
  if (!Failed() && ReplaceLauncherIfNewer()) {
    return {.status = m_state.ErrorStatus,
            .gameStarted = false,
            .launcherReplaced = true,
            .alreadyRunning = false};
  }
  if (!Failed()) QueryClientCodeVersion();
  if (!Failed()) QueryDataVersion();
  // Runs even after a failure, so the settings and m_updateCount reflect whatever latest versions
  // the state holds at this point.
  RecordLatestVersions();
  if (!Failed()) FetchDataPatches();
  // The client-code comparison is made after the data patches, and only while nothing has failed.
  if (!Failed() && m_state.InstalledClientVersion < m_state.LatestClientVersion) FetchClientCode();
  // These three steps run even after a failure, so the versions installed before it are recorded
  // and End can report the error.
  CloseDisplay();
  RecordInstalledVersions();
  const bool gameStarted = End();
  return {.status = m_state.ErrorStatus,
          .gameStarted = gameStarted,
          .launcherReplaced = false,
          .alreadyRunning = false};
}

bool UpdateSequence::Failed() const {
  return m_state.UpdateFailed;
}

void UpdateSequence::Ping() {
  RunOnUpdateServer<CPingThread>(m_launcher, [this](const CPingThread& ping) {
    m_state.ExternalAddress = ping.ExternalAddress();
  });
  // On failure, the address form is not shown and the suppression flag is left as it was.
  if (Failed()) {
    RecordStepFailure(m_state, m_settings, ErrorStatus::esCouldNotPingAutoUpdateServer);
    return;
  }
  RecordStepSuccess(m_settings, ErrorStatus::esCouldNotPingAutoUpdateServer);
  // After a successful ping, an earlier click on the dialog's check box no longer suppresses the
  // error dialog at the end of this run.
  m_settings.WriteText(keys::kDisableErrorDisplay, "FALSE");
  RunAddressForm(m_launcher.GetSettings(), m_launcher.Dialogs(), m_launcher.internalAddress(),
                 m_state.ExternalAddress);
}

// A failed query records nothing; UpdateFailed alone skips the later steps.
bool UpdateSequence::ReplaceLauncherIfNewer() {
  RunOnUpdateServer<CGetCurrentFileVersion>(
      m_launcher, [this](const CGetCurrentFileVersion& query) {
        m_state.LatestLauncherVersion = query.LatestLauncherVersion();
        // Only ever set to true here, never cleared.
        if (query.NewLauncherAvailable()) m_state.NewLauncherAvailable = true;
      });
  // Short-circuits: ReplaceLauncher is called only when the query succeeded and a newer launcher
  // exists.
  return !Failed() && m_state.NewLauncherAvailable && ReplaceLauncher(m_launcher);
}

void UpdateSequence::QueryClientCodeVersion() {
  RunOnUpdateServer<CGetLatestClassVersionThread>(
      m_launcher, [this](const CGetLatestClassVersionThread& query) {
        m_state.LatestClientVersion = query.LatestVersion();
      });
  // Only ErrorStatus is set here. The step records for esCouldNotContactAutoUpdater are written by
  // QueryDataVersion, which is skipped when this query fails.
  if (Failed()) m_state.ErrorStatus = ErrorStatus::esCouldNotContactAutoUpdater;
}

void UpdateSequence::QueryDataVersion() {
  RunOnUpdateServer<CGetLatestVersionThread>(m_launcher,
                                             [this](const CGetLatestVersionThread& query) {
                                               m_state.LatestDataVersion = query.LatestVersion();
                                             });
  if (Failed()) {
    RecordStepFailure(m_state, m_settings, ErrorStatus::esCouldNotContactAutoUpdater);
    return;
  }
  RecordStepSuccess(m_settings, ErrorStatus::esCouldNotContactAutoUpdater);
}

void UpdateSequence::RecordLatestVersions() {
  // The data version is stored under kLatestClientVersion and the client-code version under
  // kLatestClassVersion, the same pairing RecordInstalledVersions uses.
  m_settings.WriteText(keys::kLatestClientVersion, std::to_string(m_state.LatestDataVersion));
  m_settings.WriteText(keys::kLatestClassVersion, std::to_string(m_state.LatestClientVersion));
  // The difference is computed in 64 bits so two int32 versions cannot overflow. Example:
  // installed data 7 and latest 10 give 3; installed client code 4 against latest 5 adds one,
  // giving 4. A latest version below the installed one gives a negative count, which
  // FetchDataPatches treats as nothing to fetch.
  m_updateCount = int64_t{m_state.LatestDataVersion} - m_state.InstalledDataVersion;
  if (m_state.InstalledClientVersion < m_state.LatestClientVersion) ++m_updateCount;
}

// With nothing to fetch the step succeeds without touching the display or LAST_DOWNLOAD.
void UpdateSequence::FetchDataPatches() {
  const Deployment& deployment = m_state.deployment;
  // beforeFirst opens the display with the total, the title and the web source line, then pumps
  // events so the display is drawn before the first download blocks.
  const bool installed =
      m_updateCount <= 0 ||
      DownloadFromBothSources(m_launcher, {.beforeFirst =
                                               [&] {
                                                 m_display.StartDownloadDisplay(
                                                     DisplayedCount(m_updateCount),
                                                     std::string(kDataPatchTitle),
                                                     deployment.webSourceLine);
                                                 m_launcher.Pump().ProcessPendingEvents();
                                               },
                                           .attempt =
                                               [this](DownloadSource source) {
                                                 FetchDataPass(source);
                                                 return !Failed();
                                               },
                                           .showUpdateSource = true,
                                           .failure = ErrorStatus::esCouldNotDownloadNewFiles});
  if (!installed) {
    RecordStepFailure(m_state, m_settings, ErrorStatus::esCouldNotDownloadNewFiles);
    // On success the display stays open for the client code or for CloseDisplay.
    m_display.EndDownloadDisplay(kDataPatchesFailed);
    return;
  }
  RecordStepSuccess(m_settings, ErrorStatus::esCouldNotDownloadNewFiles);
}

// Installs the next versions one by one; stops at the first that fails, which stays missing.
void UpdateSequence::FetchDataPass(DownloadSource source) {
  const VersionFile versionFile(m_launcher.Paths().DataVersionFile());
  while (!Failed() && m_state.InstalledDataVersion < m_state.LatestDataVersion) {
    const int32_t next = m_state.InstalledDataVersion + 1;
    // Returning leaves InstalledDataVersion at the last success, so the second source resumes
    // there. Example: with 7 installed and 10 latest, if 8 installs and 9 fails, the next pass
    // starts at 9.
    if (!FetchPackage(m_state.ShortName, next, source)) return;
    m_state.InstalledDataVersion = next;
    ++m_currentUpdate;
    // Written after each package, so a run that stops later keeps the versions already installed.
    versionFile.Write(next);
  }
}

// Straight to the newest version; the second attempt keeps the display's source line.
void UpdateSequence::FetchClientCode() {
  const std::string name = ClientCodePackage(m_state.ShortName);
  const bool installed = DownloadFromBothSources(
      m_launcher,
      {.beforeFirst = [this] { m_display.SetDownloadTitle(std::string(kClientCodeTitle)); },
       .attempt =
           [this, &name](DownloadSource source) {
             // Every attempt asks for LatestClientVersion itself; no intermediate client-code
             // versions are fetched.
             return FetchPackage(name, m_state.LatestClientVersion, source);
           },
       .showUpdateSource = false,
       .failure = ErrorStatus::esCouldNotDownloadNewClientCode});
  if (!installed) {
    RecordStepFailure(m_state, m_settings, ErrorStatus::esCouldNotDownloadNewClientCode);
    return;
  }
  ++m_currentUpdate;
  m_state.InstalledClientVersion = m_state.LatestClientVersion;
  // The version file is written before the step's success record, so a throwing write leaves the
  // step unrecorded.
  VersionFile(m_launcher.Paths().ClientVersionFile()).Write(m_state.InstalledClientVersion);
  RecordStepSuccess(m_settings, ErrorStatus::esCouldNotDownloadNewClientCode);
}

bool UpdateSequence::FetchPackage(const std::string& name, int32_t version, DownloadSource source) {
  // The counter advances only after a successful install, so a retry from the second source shows
  // the same number.
  m_display.SetCurrentUpdate(m_currentUpdate);
  return vrh::FetchPackage(m_launcher, {.name = name, .version = version, .source = source});
}

void UpdateSequence::CloseDisplay() {
  // The display is not up when nothing was downloaded, for example with no versions missing; then
  // no news question is asked.
  if (!m_display.IsUp()) return;
  // Pending display events are handled before the display closes.
  m_launcher.Pump().ProcessPendingEvents();
  if (Failed()) {
    m_display.EndDownloadDisplay(kDownloadFailed);
    return;
  }
  m_display.EndDownloadDisplay("");
  // The news is offered only after a run that opened the display and did not fail.
  if (!m_launcher.Messages().AskYesNo(std::string(kNewsQuestion))) return;
  try {
    m_launcher.Dialogs().ShowUpdateNewsPage(m_state.WebBaseUrl + kNewsPage);
    m_launcher.Pump().ProcessPendingEvents();
  } catch (const std::exception&) {
    // The news never stops the sequence.
  }
}

void UpdateSequence::RecordInstalledVersions() {
  m_settings.WriteText(keys::kClientVersion, std::to_string(m_state.InstalledDataVersion));
  m_settings.WriteText(keys::kClassVersion, std::to_string(m_state.InstalledClientVersion));
}

bool UpdateSequence::End() {
  const bool suppressed =
      IsFlagSet(m_settings.ReadText(keys::kDisableErrorDisplay, "FALSE"), FlagCase::kExact);
  // DisplayUpdateError records the status itself and decides whether the game starts.
  if (m_state.ErrorStatus != ErrorStatus::esNoError && !suppressed) {
    return DisplayUpdateError(m_launcher);
  }
  // Also reached when an error occurred but the dialog is suppressed; LAST_ERROR_STATUS then still
  // records no error.
  m_settings.WriteText(keys::kLastErrorStatus, ErrorStatusName(ErrorStatus::esNoError));
  return m_launcher.gameStarter(m_launcher);
}

}  // namespace vrh
