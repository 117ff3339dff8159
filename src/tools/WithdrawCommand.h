#pragma once

namespace CLI {
class App;
}

namespace vrh::tools {

// Adds "withdraw REPO_DIR PACKAGE...": withdraws the newest release of a package from the
// repository (server/Repository.h says how).
void AddWithdrawCommand(CLI::App& app);

}  // namespace vrh::tools
