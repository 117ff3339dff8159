/*
 * Builds the launcher around the shared state and the view. It resets the latest-version figures
 * and the failure flag, reads the installed version numbers from their files and makes the log
 * folder. It then records the launcher's file version in the settings and, until the marker is
 * set, trims duplicate Java reports.
 */
#include "app/Launcher.h"

#include <string>
#include <system_error>

#include "app/GameLaunch.h"
#include "app/SettingsKeys.h"
#include "core/VersionFile.h"
#include "platform/FileVersion.h"
#include "platform/LocalAddress.h"

namespace vrh {
namespace {

// Older launchers kept every Java report they saw; one is enough.
void DeleteDuplicateJavaVersions(Settings& settings) {
  if (settings.KeepFirstLineOfSection(keys::kJavaVersion.section)) {
    settings.WriteText(keys::kDeletedDuplicateJavaVersions, "TRUE");
  }
}

}  // namespace

// m_settings is built from m_paths, which therefore has to be declared before it.
Launcher::Launcher(LauncherState& state, LauncherView& view)
    : internalAddress(GetInternalAddress),
      gameStarter(LaunchGame),
      m_state(state),
      m_view(view),
      m_guard(view, state.Closing),
      m_display(view, m_guard, state.deployment.maxDownloadBytesPerSecond),
      m_paths(state.ProgramDir, state.ShortName),
      m_workers{state.UpdateHost, state.UpdatePort},
      m_settings(m_paths.SettingsFile()) {
  m_state.UpdateFailed = false;
  m_state.LatestDataVersion = 0;
  m_state.LatestClientVersion = 0;
  // The latest versions start at 0; the installed ones come from their version files.
  m_state.InstalledDataVersion = VersionFile(m_paths.DataVersionFile()).ReadOrCreate();
  m_state.InstalledClientVersion = VersionFile(m_paths.ClientVersionFile()).ReadOrCreate();
  std::error_code ignored;
  // A failure is ignored here; SaveErrorReport creates the folder again when it is missing.
  std::filesystem::create_directory(m_paths.LogDir(), ignored);
  RecordLauncherVersion();
  // The marker is written only when KeepFirstLineOfSection reports true, so on any other outcome
  // this pass runs again at the next start.
  if (m_settings.ReadText(keys::kDeletedDuplicateJavaVersions, "FALSE") == "FALSE") {
    DeleteDuplicateJavaVersions(m_settings);
  }
}

// The file name is fixed: a launcher started under another name records "vrh.exe" all the same.
void Launcher::RecordLauncherVersion() {
  const FileVersion version = GetFileInformation(m_paths.LauncherExe());
  m_settings.WriteText(keys::kExeMajorVersion, std::to_string(version.major));
  m_settings.WriteText(keys::kExeMinorVersion, std::to_string(version.minor));
  m_settings.WriteText(keys::kExeRelease, std::to_string(version.release));
  m_settings.WriteText(keys::kExeBuild, std::to_string(version.build));
}

std::filesystem::path ProgramDirOf(const std::filesystem::path& executable) {
  // absolute comes first, so a bare file name gives the current directory rather than an empty
  // path.
  return std::filesystem::absolute(executable).parent_path();
}

}  // namespace vrh
