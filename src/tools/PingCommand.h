#pragma once

namespace CLI {
class App;
}

namespace vrh::tools {

// Adds "ping HOST[:PORT]": asks a game server for its status as the launcher does.
void AddPingCommand(CLI::App& app);

// Adds "announced HOST[:PORT]": asks an update server which launcher, data-patch and client-code
// versions it announces; a failure to get them is the command's failure, for health checks.
void AddAnnouncedCommand(CLI::App& app);

}  // namespace vrh::tools
