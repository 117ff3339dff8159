/*
 * Registers this build's subcommands on one CLI::App. The list includes the signing, publishing
 * and serving commands, and pack is given a signer factory.
 */
#include <CLI/CLI.hpp>

#include "tools/Commands.h"
#include "tools/PackageCommands.h"
#include "tools/PingCommand.h"
#include "tools/RepairCommands.h"
#include "tools/PublishCommand.h"
#include "tools/ServeCommand.h"
#include "tools/SignCommands.h"
#include "tools/UpdateCommand.h"
#include "tools/VerifyCommand.h"
#include "tools/VersionCommand.h"
#include "tools/WithdrawCommand.h"

namespace vrh::tools {

void AddCommands(CLI::App& app) {
  // Passing MakePackageSigner is what makes pack offer --sign KEY_FILE; the build that passes
  // nullptr has no such option.
  AddPackageCommands(app, MakePackageSigner);
  AddVersionCommand(app);
  AddSignCommands(app);
  AddVerifyCommand(app);
  AddPublishCommand(app);
  AddWithdrawCommand(app);
  AddServeCommand(app);
  AddPingCommand(app);
  AddAnnouncedCommand(app);
  AddUpdateCommand(app);
  AddCheckCommand(app);
  AddRepairCommand(app);
}

}  // namespace vrh::tools
