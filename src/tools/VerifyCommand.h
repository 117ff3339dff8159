#pragma once

namespace CLI {
class App;
}

namespace vrh::tools {

// Adds the subcommand that checks published files against their signatures as the launcher
// does: verify.
void AddVerifyCommand(CLI::App& app);

}  // namespace vrh::tools
