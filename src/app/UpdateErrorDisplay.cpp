/*
 * Builds and shows the explanation the player gets when an update step has failed.
 * DisplayUpdateError reads the failing step's counter and ever-succeeded flag from settings and
 * picks the wording through UpdateErrorLines. It then adds what the launcher state holds about
 * refused downloads, local install failures and the proxy, and records the status as the last
 * error. After the dialog, the player either goes on to the game or, with OK, is sent to the patch
 * download while the main window closes.
 */
#include "app/UpdateErrorDisplay.h"

#include <exception>
#include <string_view>

#include "app/Launcher.h"
#include "app/SettingsKeys.h"
#include "app/StepRecords.h"
#include "platform/StrToInt.h"

namespace vrh {
namespace {

constexpr const char* kFirewall =
    "You or your network administrator may have made recent modificatons to your firewall or "
    "router configurations that prevents communication with the Automatic Update Server.";
constexpr const char* kManualPatches =
    "If this continues to happen it may be necessry to download the game patches manually.";
constexpr const char* kAbleBefore = "At one time your machine was able to download these files.";
// Followed by the reason, which names the file and why it was refused.
constexpr std::string_view kRefusedDownload = "A downloaded file was refused: ";

// Joins the three parts around the number: Count("failed ", 3, " times.") gives "failed 3 times.".
std::string Count(const char* before, int failures, const char* after) {
  return before + std::to_string(failures) + after;
}

std::vector<std::string> PingLines(bool succeededBefore, int failures) {
  const std::string count =
      Count("You have now failed to ping the Automatic Update Server ", failures, " times.");
  // A machine that never pinged the server gets the count first and a hint that the server may be
  // down. One that once could is told so first, and is also given the firewall cause.
  if (!succeededBefore) {
    return {count,
            "The Automatic Update Server may not be running.  If this continues to happen it may "
            "be necessary to download the patches manually."};
  }
  return {"At one time you were able to ping the Automatic Update Server.", count,
          "The Automatic Update Server may not be running or you or your network administrator "
          "may have made recent modificatons to your firewall or router configurations that "
          "prevents communication with the Automatic Update Server.",
          kManualPatches};
}

std::vector<std::string> VersionLines(bool succeededBefore, int failures) {
  const std::string count =
      Count("Your machine has now failed to determine if it has the correct version ", failures,
            " times.");
  if (!succeededBefore) return {count, kManualPatches};
  return {
      "At one time your machine was able to determine if you have the current version "
      "necessary to play Varnholt.",
      count, kFirewall, kManualPatches};
}

// The wording for the launcher step does not depend on whether that step ever succeeded.
std::vector<std::string> LauncherLines(int failures) {
  return {
      "It has been determined that a critical update is needed to continue running varnholt "
      "properly.",
      "Your VRH.exe file is out of date.  Please download the patch manually since your "
      "machine was unable to receive the update.",
      Count("You have failed to download the new VRH.exe ", failures, " times.")};
}

// Data patches and client code differ only in their first line.
std::vector<std::string> DownloadLines(const char* first, bool succeededBefore, int failures) {
  const std::string count =
      Count("You machine has failed to download these files ", failures, " times");
  // Three lines for a machine that never downloaded these files, and five when it once could,
  // adding the history line and the firewall cause.
  if (!succeededBefore) return {first, count, kManualPatches};
  return {first, count, kAbleBefore, kFirewall, kManualPatches};
}

// A count that is not a valid integer counts as 1.
int ReadCount(const Settings& settings, const SettingsKey& key) {
  try {
    // A key that was never written reads as "0", so a missing counter gives 0.
    return StrToInt(settings.ReadText(key, "0"));
  } catch (const ConvertError&) {
    return 1;
  }
}

// A download that failed on this machine, not on the network, says why: the lines alone would
// send the player to the firewall.
void AddInstallFailure(const LauncherState& state, std::vector<std::string>& lines) {
  const bool downloadStep = state.ErrorStatus == ErrorStatus::esCouldNotDownloadNewFiles ||
                            state.ErrorStatus == ErrorStatus::esCouldNotDownloadNewClientCode;
  // Only the two file-download steps get the reason, and only when the state holds one.
  if (downloadStep && !state.InstallFailure.empty()) {
    lines.push_back(std::string(kInstallFailurePrefix) + state.InstallFailure);
  }
}

// With a proxy named, a failure says what went through it and what did not.
void AddProxyLines(const LauncherState& state, std::vector<std::string>& lines) {
  if (state.deployment.httpProxy.empty()) return;
  if (!state.ProxyFailure.empty())
    lines.push_back(std::string(kProxyFailurePrefix) + state.ProxyFailure);
  // Once a proxy is named, this line is always added, whether or not a proxy failure was recorded.
  lines.emplace_back(kUpdateServerDirect);
}

}  // namespace

std::vector<std::string> UpdateErrorLines(ErrorStatus status, bool succeededBefore, int failures) {
  switch (status) {
    case ErrorStatus::esCouldNotPingAutoUpdateServer:
      return PingLines(succeededBefore, failures);
    case ErrorStatus::esCouldNotContactAutoUpdater:
      return VersionLines(succeededBefore, failures);
    case ErrorStatus::esCouldNotDownloadNewExe:
      return LauncherLines(failures);
    case ErrorStatus::esCouldNotDownloadNewFiles:
      return DownloadLines(
          "It has been determined that you are missing some art and//or sound files.",
          succeededBefore, failures);
    case ErrorStatus::esCouldNotDownloadNewClientCode:
      return DownloadLines(
          "It has been determined that you do not have the latest client code available.",
          succeededBefore, failures);
    // esNoError and any other status without wording give no lines.
    default:
      return {};
  }
}

bool DisplayUpdateError(Launcher& launcher) {
  const ErrorStatus status = launcher.State().ErrorStatus;
  Settings& settings = launcher.GetSettings();
  std::vector<std::string> lines;
  // Everything in this block needs the step's keys. esNoError therefore gets an empty list and no
  // LastErrorStatus write, yet the dialog below is still shown.
  if (const std::optional<StepKeys> keys = KeysOfStep(status)) {
    const bool succeededBefore =
        IsFlagSet(settings.ReadText(keys->flag, "FALSE"), FlagCase::kUpperCased);
    lines = UpdateErrorLines(status, succeededBefore, ReadCount(settings, keys->counter));
    const std::string& refusal = launcher.State().RefusedDownload;
    // The refusal reason comes before the install-failure and proxy lines, whatever the step.
    if (!refusal.empty()) lines.push_back(std::string(kRefusedDownload) + refusal);
    AddInstallFailure(launcher.State(), lines);
    AddProxyLines(launcher.State(), lines);
    settings.WriteText(keys::kLastErrorStatus, ErrorStatusName(status));
  }
  const UpdaterErrorResult result =
      launcher.Dialogs().ShowUpdaterErrorDialog(lines, [&settings](bool checked) {
        // The dialog's checkbox reaches settings only through this callback, stored as TRUE or
        // FALSE under DisableErrorDisplay.
        settings.WriteText(keys::kDisableErrorDisplay, checked ? "TRUE" : "FALSE");
      });
  // Any answer but OK skips the patch and hands over to the game starter, whose result is
  // returned.
  if (result != UpdaterErrorResult::kOk) return launcher.gameStarter(launcher);
  MainWindow& window = launcher.Window();
  try {
    // The sound plays before the page opens; a failure here is swallowed, so the patch page still
    // opens and the window still closes.
    window.PlayClickSound();
  } catch (const std::exception&) {
    // A missing sound never stops the download.
  }
  window.OpenDocument(PatchAddress(launcher.State().deployment));
  window.CloseMainWindow();
  return false;
}

std::string PatchAddress(const Deployment& deployment) {
  // No separator is added: "patch.exe" is appended directly to whatever WebBaseUrl returns.
  return deployment.WebBaseUrl() + "patch.exe";
}

}  // namespace vrh
