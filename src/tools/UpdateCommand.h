#pragma once

namespace CLI {
class App;
}

namespace vrh::tools {

// The exit status of "update" when no update step failed but the game could not be started;
// update steps that fail exit with their ErrorStatus, 1 to 5.
inline constexpr int kGameNotStarted = 6;
// The exit status of "update" when another update of the same program directory was running:
// this one changed nothing.
inline constexpr int kUpdateAlreadyRunning = 7;
// The exit status of "update" when the start-up failed or the run stopped on an error (a
// deployment file that is not one, a settings or version file that cannot be read or
// written): the error was printed.
inline constexpr int kStoppedByError = 8;

// Adds "update PROGRAM_DIR [--yes | --no] [--no-launch] [--download-patch]": the launcher's
// start-up and update sequence on a program directory, on the terminal.
void AddUpdateCommand(CLI::App& app);

}  // namespace vrh::tools
