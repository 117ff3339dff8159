#pragma once

#include <functional>
#include <string>

#include "app/ProgramEntry.h"
#include "tools/TerminalView.h"

namespace CLI {
class App;
}

namespace vrh::tools {

inline constexpr const char* kErrorPrefix = "vrhtool: ";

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

// Runs the launcher on a program directory with the terminal as its view (RunLauncher) and
// returns exitStatus's verdict on the result; kStoppedByError when its deployment file is not one.
// A limitRate above 0 (bytes a second) replaces the deployment's cap on downloads.
int RunOnProgramDir(const std::string& programDir, const TerminalView::Answers& answers,
                    const EntryOptions& entry, int64_t limitRate,
                    const std::function<int(const EntryResult&)>& exitStatus);

// Adds "update PROGRAM_DIR [--yes | --no] [--no-launch] [--download-patch] [--limit-rate RATE]":
// the launcher's start-up and update sequence on a program directory, on the terminal.
void AddUpdateCommand(CLI::App& app);

}  // namespace vrh::tools
