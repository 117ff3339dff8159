#pragma once

#include <string>
#include <string_view>

namespace vrh {

class Launcher;

inline constexpr std::string_view kLauncherDownloadTitle = "Downloading latest VRH.exe file";
inline constexpr std::string_view kRestartMessage =
    "An Update has completed that requires VRH to be restarted. Press OK to restart Varnholt";
inline constexpr std::string_view kPatchSwapper = "UpdateVrhPatch.exe";

// Replaces the launcher by the newer one the update server offers: downloads it as "VRH" beside
// the running one (from the web server, then from the update server), tells the player,
// starts the patch swapper in the program directory with this process's id and the short name,
// and closes the main window; true then. When both downloads fail: ErrorStatus
// esCouldNotDownloadNewExe, UpdateFailed set, the failure counted; false.
bool ReplaceLauncher(Launcher& launcher);

// The patch swapper's parameter text: a blank, the process id, a blank, the short name.
std::string PatchSwapperParameters(int processId, const std::string& shortName);

}  // namespace vrh
