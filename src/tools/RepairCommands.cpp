/*
 * Implements check and repair on a program directory. Each maps its outcome to an exit status: 0,
 * kFilesFaulty, kUpdateAlreadyRunning or kStoppedByError. AddDirectoryCommand wraps both, and
 * turns a nonzero status into CLI::RuntimeError. Check takes the directory lock itself, then reads
 * and prints the installation's faults. Repair hands the work to RunOnProgramDir with a repair
 * entry body and decides its status inside the callback it passes.
 */
#include "tools/RepairCommands.h"

#include <CLI/CLI.hpp>

#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/DataRepair.h"
#include "app/UpdateSequence.h"
#include "core/InstallationCheck.h"
#include "core/ProgramPaths.h"
#include "platform/DirectoryLock.h"
#include "tools/UpdateCommand.h"

namespace vrh::tools {
namespace {

void PrintLines(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) std::cout << line << "\n";
}

// Read only, but under the lock all the same: an update halfway through would show as damage.
int Check(const std::string& programDir) {
  // Made absolute once, so the lock and ProgramPaths work on the same path.
  const std::filesystem::path dir = std::filesystem::absolute(programDir);
  // An empty result means another holder has the lock. The command then stops at once with
  // kUpdateAlreadyRunning instead of waiting; otherwise the lock is held until Check returns.
  const std::optional<DirectoryLock> lock = DirectoryLock::TryLock(dir);
  if (!lock) {
    std::cerr << kErrorPrefix << kUpdateAlreadyRunningText << "\n";
    return kUpdateAlreadyRunning;
  }
  // Any std::exception raised while checking is printed and becomes kStoppedByError, rather than
  // reaching CLI11.
  try {
    const InstallationCheck check = CheckInstallation(ProgramPaths(dir));
    PrintLines(FaultLines(check));
    PrintLines(CheckSummary(check));
    // Faults are printed first, then the summary; any fault at all gives kFilesFaulty.
    return check.faults.empty() ? 0 : kFilesFaulty;
  } catch (const std::exception& error) {
    std::cerr << kErrorPrefix << error.what() << "\n";
    return kStoppedByError;
  }
}

int Repair(const std::string& programDir) {
  // No game starter: repair never launches the game afterwards.
  const EntryOptions entry{
      .body = EntryBody::kRepair, .gameStarter = {}, .errorPrefix = kErrorPrefix};
  return RunOnProgramDir(programDir, {.yesNo = false, .downloadPatch = false}, entry, 0,
                         [](const EntryResult& result) {
                           const RepairOutcome& outcome = result.repair;
                           // A held lock is tested before stoppedByError, so a concurrent update
                           // gives kUpdateAlreadyRunning rather than the error status.
                           if (outcome.alreadyRunning) return kUpdateAlreadyRunning;
                           if (result.stoppedByError) return kStoppedByError;
                           // The faults printed are those found before the repair. The exit status
                           // comes from Complete() on the outcome after it.
                           PrintLines(FaultLines(outcome.before));
                           std::cout << RepairMessage(outcome) << "\n";
                           return outcome.Complete() ? 0 : kFilesFaulty;
                         });
}

// Shared by check and repair: one required PROGRAM_DIR that must exist, and a run function
// returning the exit status.
CLI::App* AddDirectoryCommand(CLI::App& app, const char* name, const char* description,
                              int (*run)(const std::string&)) {
  auto programDir = std::make_shared<std::string>();
  CLI::App* command = app.add_subcommand(name, description);
  command->add_option("PROGRAM_DIR", *programDir, "The launcher's program directory")
      ->required()
      ->check(CLI::ExistingDirectory);
  command->callback([programDir, run] {
    const int status = run(*programDir);
    // A zero status returns normally; any other status travels as the RuntimeError's exit code to
    // whoever handles CLI11's errors.
    if (status != 0) throw CLI::RuntimeError(status);
  });
  return command;
}

}  // namespace

void AddCheckCommand(CLI::App& app) {
  AddDirectoryCommand(
      app, "check",
      "Compare a program directory's data files with what their patches installed, as the "
      "launcher recorded it; name those missing or damaged and the patches that carry their "
      "latest versions. Exit status: 0 when none is, 1 when any is, 7 when an update of the "
      "directory is running, 8 on an error.",
      Check);
}

void AddRepairCommand(CLI::App& app) {
  AddDirectoryCommand(
      app, "repair",
      "Put back the data files that check names: fetch the patches that carry their latest "
      "versions again, as update fetches them, and install only those files. Exit status: 0 "
      "when every recorded file is then at its latest version, 1 when some are not, 7 when an "
      "update of the directory is running, 8 on an error.",
      Repair);
}

}  // namespace vrh::tools
