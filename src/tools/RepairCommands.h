#pragma once

namespace CLI {
class App;
}

namespace vrh::tools {

// The exit status of "check" and "repair" when data files are missing or damaged (after the
// repair: still); 0 when none is. Another update of the directory running gives
// kUpdateAlreadyRunning, an error kStoppedByError (UpdateCommand.h).
inline constexpr int kFilesFaulty = 1;

// Adds "check PROGRAM_DIR": names the data files that are missing or damaged and the patches
// that carry their latest versions.
void AddCheckCommand(CLI::App& app);

// Adds "repair PROGRAM_DIR": fetches those patches again and puts back only those files.
void AddRepairCommand(CLI::App& app);

}  // namespace vrh::tools
