#pragma once

namespace CLI {
class App;
}

namespace vrh::tools {

// Adds "serve": the reference update server, game-server status peer and web folder on one
// repository folder, until SIGINT or SIGTERM.
void AddServeCommand(CLI::App& app);

}  // namespace vrh::tools
