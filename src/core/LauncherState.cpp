/*
 * Builds the values for one program directory; later initializers read the moved-in deployment
 * member, which declaration order initializes first.
 */
#include "core/LauncherState.h"

namespace vrh {

LauncherState::LauncherState(std::filesystem::path programDir, Deployment deploymentValues)
    : deployment(std::move(deploymentValues)),
      ProgramDir(std::move(programDir)),
      WebBaseUrl(deployment.WebBaseUrl()),
      UpdateHost(deployment.updateHost),
      UpdatePort(deployment.updatePort),
      GameHost(UpdateHost) {}

}  // namespace vrh
