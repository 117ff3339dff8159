#include "tools/UpdateCommand.h"

#include <CLI/CLI.hpp>

#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "app/Clock.h"
#include "app/GameLaunch.h"
#include "app/Launcher.h"
#include "app/TerminalView.h"
#include "app/UpdateSequence.h"
#include "core/LauncherState.h"

namespace vrh::tools {
namespace {

struct UpdateOptions {
  std::string programDir;
  bool yes = false;
  bool no = false;
  bool noLaunch = false;
  bool downloadPatch = false;
};

// Runs start-up and one update sequence; whether it ended in the game (or where it would start).
bool RunUpdate(LauncherState& state, TerminalView& view, bool noLaunch) {
  Launcher launcher(state, view);
  if (noLaunch) {
    launcher.gameStarter = [](Launcher& stopped) {
      stopped.View().ShowMessage("The game would start now (--no-launch).");
      return true;
    };
  }
  bool gameStarted = false;
  const auto startGame = launcher.gameStarter;
  launcher.gameStarter = [&gameStarted, startGame](Launcher& starting) {
    gameStarted = startGame(starting);
    return gameStarted;
  };
  UpdateSequence(launcher).Run();
  return gameStarted;
}

int Update(const UpdateOptions& options) {
  const std::filesystem::path dir = std::filesystem::absolute(options.programDir);
  LauncherState state(dir, Deployment::Load(dir));
  SystemClock clock;
  TerminalView::Answers answers;
  if (options.yes || options.no) answers.yesNo = options.yes;
  answers.downloadPatch = options.downloadPatch;
  TerminalView view(clock, answers);
  bool gameStarted = false;
  try {
    gameStarted = RunUpdate(state, view, options.noLaunch);
  } catch (const std::exception& error) {
    std::cerr << "vrhtool: " << error.what() << "\n";
  }
  ExitCleanUp(state);
  if (state.ErrorStatus != ErrorStatus::esNoError) return static_cast<int>(state.ErrorStatus);
  // Without a failed step, a newer launcher means the run ended in its restart.
  return gameStarted || state.NewLauncherAvailable ? 0 : kGameNotStarted;
}

}  // namespace

void AddUpdateCommand(CLI::App& app) {
  auto options = std::make_shared<UpdateOptions>();
  CLI::App* update = app.add_subcommand(
      "update",
      "Bring a program directory up to date as the launcher's Play Game does, then start the "
      "game. Exit status: 0 when the game starts (or would), 1-5 the update step that failed "
      "(the launcher's ErrorStatus), 6 when the game could not be started.");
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
