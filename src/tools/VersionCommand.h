#pragma once

namespace CLI {
class App;
}

namespace vrh::tools {

// Adds "version FILE": prints the file version a launcher reads from a program.
void AddVersionCommand(CLI::App& app);

}  // namespace vrh::tools
