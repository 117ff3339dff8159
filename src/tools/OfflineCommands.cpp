// The commands of the Windows build: packages, program versions, checking signatures, and
// asking game and update servers. The others are named, so that asking for one says where it is.
#include <CLI/CLI.hpp>

#include <array>
#include <stdexcept>
#include <string>
#include <string_view>

#include "tools/Commands.h"
#include "tools/PackageCommands.h"
#include "tools/PingCommand.h"
#include "tools/RepairCommands.h"
#include "tools/UpdateCommand.h"
#include "tools/VerifyCommand.h"
#include "tools/VersionCommand.h"

namespace vrh::tools {
namespace {

constexpr std::array<std::string_view, 4> kLinuxOnlyCommands = {
    "keygen", "sign", "publish", "serve"};

}  // namespace

void AddCommands(CLI::App& app) {
  AddPackageCommands(app, nullptr);
  AddVersionCommand(app);
  AddVerifyCommand(app);
  AddPingCommand(app);
  AddAnnouncedCommand(app);
  AddUpdateCommand(app);
  AddCheckCommand(app);
  AddRepairCommand(app);
  for (std::string_view name : kLinuxOnlyCommands) {
    const std::string command(name);
    CLI::App* missing = app.add_subcommand(command, "Not in this build: use the Linux vrhtool.");
    missing->allow_extras();
    missing->callback([command] {
      throw std::runtime_error("'" + command +
                               "' is not in the Windows build of vrhtool, which checks signatures "
                               "but makes none and neither serves nor updates; run it with the "
                               "Linux vrhtool");
    });
  }
}

}  // namespace vrh::tools
