#include "tools/UpdateCommand.h"

#include <CLI/CLI.hpp>

#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <utility>

#include "app/Clock.h"
#include "app/Launcher.h"
#include "app/ProgramEntry.h"
#include "core/Deployment.h"
#include "core/LauncherState.h"
#include "tools/TerminalView.h"

namespace vrh::tools {
namespace {

struct UpdateOptions {
  std::string programDir;
  bool yes = false;
  bool no = false;
  bool noLaunch = false;
  bool downloadPatch = false;
};

bool AnnounceGame(Launcher& launcher) {
  launcher.Messages().ShowMessage("The game would start now (--no-launch).");
  return true;
}

int Update(const UpdateOptions& options) {
  TerminalView::Answers answers;
  if (options.yes || options.no) answers.yesNo = options.yes;
  answers.downloadPatch = options.downloadPatch;
  EntryOptions entry{
      .body = EntryBody::kUpdateSequence, .gameStarter = {}, .errorPrefix = kErrorPrefix};
  if (options.noLaunch) entry.gameStarter = AnnounceGame;
  return RunOnProgramDir(options.programDir, answers, entry, [](const EntryResult& result) {
    const UpdateOutcome& outcome = result.update;
    if (outcome.alreadyRunning) return kUpdateAlreadyRunning;
    if (result.stoppedByError) return kStoppedByError;
    if (outcome.status != ErrorStatus::esNoError) return static_cast<int>(outcome.status);
    return outcome.gameStarted || outcome.launcherReplaced ? 0 : kGameNotStarted;
  });
}

}  // namespace

int RunOnProgramDir(const std::string& programDir, const TerminalView::Answers& answers,
                    const EntryOptions& entry,
                    const std::function<int(const EntryResult&)>& exitStatus) {
  const std::filesystem::path dir = std::filesystem::absolute(programDir);
  Deployment deployment;
  try {
    deployment = Deployment::Load(dir);
  } catch (const DeploymentError& error) {
    std::cerr << kErrorPrefix << error.what() << "\n";
    return kStoppedByError;
  }
  LauncherState state(dir, std::move(deployment));
  SystemClock clock;
  TerminalView view(clock, answers);
  return exitStatus(RunLauncher(state, view, entry));
}

void AddUpdateCommand(CLI::App& app) {
  auto options = std::make_shared<UpdateOptions>();
  CLI::App* update = app.add_subcommand(
      "update",
      "Bring a program directory up to date as the launcher's Play Game does, then start the "
      "game. Exit status: 0 when the game starts (or would), 1-5 the update step that failed "
      "(the launcher's ErrorStatus), 6 when the game could not be started, 7 when another update "
      "of the program directory was running, 8 when the start-up failed or the run stopped on an "
      "error (a broken deployment.ini, a vrh.cfg that cannot be written).");
  update->add_option("PROGRAM_DIR", options->programDir, "The launcher's program directory")
      ->required()
      ->check(CLI::ExistingDirectory);
  CLI::Option* yes = update->add_flag("--yes", options->yes, "Answer Yes to every question");
  update->add_flag("--no", options->no, "Answer No to every question")->excludes(yes);
  update->add_flag("--no-launch", options->noLaunch, "Stop where the game would be started");
  update->add_flag("--download-patch", options->downloadPatch,
                   "Answer the updater-error dialog with Download New Patch instead of Ignore");
  update->callback([options] {
    const int status = Update(*options);
    if (status != 0) throw CLI::RuntimeError(status);
  });
}

}  // namespace vrh::tools
