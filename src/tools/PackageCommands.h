#pragma once

namespace CLI {
class App;
}

namespace vrh::tools {

// Adds the subcommands that build and inspect packages: pack, unpack, list.
void AddPackageCommands(CLI::App& app);

}  // namespace vrh::tools
