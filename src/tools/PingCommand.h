#pragma once

namespace CLI {
class App;
}

namespace vrh::tools {

// Adds "ping HOST[:PORT]": asks a game server for its status as the launcher does.
void AddPingCommand(CLI::App& app);

}  // namespace vrh::tools
