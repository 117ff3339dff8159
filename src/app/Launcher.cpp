#include "app/Launcher.h"

#include <string>
#include <system_error>

#include "app/GameLaunch.h"
#include "core/VersionFile.h"
#include "platform/FileVersion.h"
#include "platform/LocalAddress.h"

namespace vrh {
namespace {

constexpr std::string_view kStartUpSection = "START_UP";
constexpr std::string_view kDeletedDuplicatesKey = "DELETED_DUPLICATE_JAVA_VERSIONS";

}  // namespace

Launcher::Launcher(LauncherState& state, LauncherView& view)
    : internalAddress(GetInternalAddress),
      gameStarter(LaunchGame),
      m_state(state),
      m_view(view),
      m_display(view, view),
      m_paths(state.ProgramDir, state.ShortName),
      m_workers{state.UpdateHost, state.UpdatePort},
      m_settings(m_paths.SettingsFile()) {
  m_state.UpdateFailed = false;
  m_state.LatestDataVersion = 0;
  m_state.LatestClientVersion = 0;
  m_state.InstalledDataVersion = VersionFile(m_paths.DataVersionFile()).ReadOrCreate();
  m_state.InstalledClientVersion = VersionFile(m_paths.ClientVersionFile()).ReadOrCreate();
  std::error_code ignored;
  std::filesystem::create_directory(m_paths.LogDir(), ignored);
  RecordLauncherVersion();
  if (m_settings.ReadText(kStartUpSection, kDeletedDuplicatesKey, "FALSE") == "FALSE") {
    m_settings.DeleteDuplicateJavaVersions();
  }
}

// The file name is fixed: a launcher started under another name records "vrh.exe" all the same.
void Launcher::RecordLauncherVersion() {
  const FileVersion version = GetFileInformation(m_paths.LauncherExe());
  m_settings.WriteText("EXE_VERSION", "MAJOR_VERSION", std::to_string(version.major));
  m_settings.WriteText("EXE_VERSION", "MINOR_VERSION", std::to_string(version.minor));
  m_settings.WriteText("EXE_VERSION", "RELEASE", std::to_string(version.release));
  m_settings.WriteText("EXE_VERSION", "BUILD", std::to_string(version.build));
}

std::filesystem::path ProgramDirOf(const std::filesystem::path& executable) {
  return std::filesystem::absolute(executable).parent_path();
}

}  // namespace vrh
