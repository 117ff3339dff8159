#pragma once

namespace CLI {
class App;
}

namespace vrh::tools {

// Adds "publish": copies a release into the repository folder in an order that never announces
// a version before everything it needs is there.
void AddPublishCommand(CLI::App& app);

}  // namespace vrh::tools
