#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/Deployment.h"
#include "core/ErrorStatus.h"

namespace vrh {

class Launcher;

// Added to the explanation of a failed download when the package arrived but could not be
// stored on this machine, before the system's reason.
inline constexpr std::string_view kInstallFailurePrefix =
    "The update could not be saved on this computer: ";

// Added to the explanation of a failed download when the web server's download went through the
// deployment's HTTP proxy and failed, before the transfer's failure (which names the proxy).
inline constexpr std::string_view kProxyFailurePrefix = "Downloading from the web server failed: ";
// Added to the explanation of a failed step when the deployment names an HTTP proxy.
inline constexpr std::string_view kUpdateServerDirect =
    "The Automatic Update Server is reached directly, not through the proxy: on a network that "
    "lets nothing out but through its proxy, only the downloads from the web server can pass.";

// The explanation of a failed update sequence: the lines for a status, whether its step has
// ever succeeded on this machine (its success flag) and how often in a row it has now failed.
// No lines for esNoError or a value outside the table.
std::vector<std::string> UpdateErrorLines(ErrorStatus status, bool succeededBefore, int failures);

// Records ErrorStatus as ERROR/LAST_ERROR_STATUS, shows the updater-error dialog with the
// explanation read from the settings file, then, when this run refused a file that arrived (its
// signature, a damaged package, a refused name, a launcher that is not newer), a line saying
// why (LauncherState::RefusedDownload) and, when a package that
// arrived could not be stored, a line with the system's reason (LauncherState::InstallFailure);
// each click on its check box writes OPTIONS/DISABLE_ERROR_DISPLAY at once. Then on OK opens the
// full patch's address and closes the main window, otherwise hands over to the game
// (Launcher::gameStarter). True when the game was started.
bool DisplayUpdateError(Launcher& launcher);

// The full patch the updater-error dialog offers: the web site's updates folder + "patch.exe".
std::string PatchAddress(const Deployment& deployment);

}  // namespace vrh
