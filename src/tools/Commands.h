#pragma once

namespace CLI {
class App;
}

namespace vrh::tools {

// Adds the subcommands this build of vrhtool offers.
void AddCommands(CLI::App& app);

}  // namespace vrh::tools
