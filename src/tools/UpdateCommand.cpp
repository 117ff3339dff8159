/*
 * Adds the update subcommand, which runs the launcher's start-up and update sequence on a program
 * directory with the terminal as its view. The parsed flags land in a shared UpdateOptions. The
 * callback runs Update, which turns the flags into TerminalView answers and entry options.
 * RunOnProgramDir then loads the deployment, applies the rate cap, builds the launcher state,
 * clock and view, runs the launcher, and lets a caller-given function map the result to an exit
 * status. A non-zero status is thrown as CLI::RuntimeError so that the program exits with it.
 */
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
#include "net/RateCap.h"
#include "tools/TerminalView.h"

namespace vrh::tools {
namespace {

struct UpdateOptions {
  std::string programDir;
  bool yes = false;
  bool no = false;
  bool noLaunch = false;
  bool downloadPatch = false;
  int64_t limitRate = 0;  // bytes a second; 0: the deployment's cap
};

// Used as the game starter under --no-launch: it only prints and reports success, so such a run
// exits 0 as a started game would.
bool AnnounceGame(Launcher& launcher) {
  launcher.Messages().ShowMessage("The game would start now (--no-launch).");
  return true;
}

int Update(const UpdateOptions& options) {
  TerminalView::Answers answers;
  // yesNo is set only when a flag was given; since --no excludes --yes, options.yes alone decides
  // the answer.
  if (options.yes || options.no) answers.yesNo = options.yes;
  answers.downloadPatch = options.downloadPatch;
  EntryOptions entry{
      .body = EntryBody::kUpdateSequence, .gameStarter = {}, .errorPrefix = kErrorPrefix};
  if (options.noLaunch) entry.gameStarter = AnnounceGame;
  return RunOnProgramDir(
      options.programDir, answers, entry, options.limitRate, [](const EntryResult& result) {
        const UpdateOutcome& outcome = result.update;
        // The order of tests sets the status. An already-running update gives 7 before anything
        // else, then a stop on an error gives 8, then a failed step's ErrorStatus (1 to 5), and
        // last 0 or 6. A launcher that replaced itself without starting the game still exits 0.
        if (outcome.alreadyRunning) return kUpdateAlreadyRunning;
        if (result.stoppedByError) return kStoppedByError;
        if (outcome.status != ErrorStatus::esNoError) return static_cast<int>(outcome.status);
        return outcome.gameStarted || outcome.launcherReplaced ? 0 : kGameNotStarted;
      });
}

}  // namespace

int RunOnProgramDir(const std::string& programDir, const TerminalView::Answers& answers,
                    const EntryOptions& entry, int64_t limitRate,
                    const std::function<int(const EntryResult&)>& exitStatus) {
  // The directory is made absolute once, before both the deployment and the state are built from
  // it.
  const std::filesystem::path dir = std::filesystem::absolute(programDir);
  Deployment deployment;
  try {
    deployment = Deployment::Load(dir);
  } catch (const DeploymentError& error) {
    std::cerr << kErrorPrefix << error.what() << "\n";
    return kStoppedByError;
  }
  // A positive limit replaces the deployment's cap; 0 keeps the cap from the deployment file.
  if (limitRate > 0) deployment.maxDownloadBytesPerSecond = limitRate;
  LauncherState state(dir, std::move(deployment));
  SystemClock clock;
  // The clock and view live on this stack frame for the whole run of the launcher.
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
  update
      ->add_option_function<std::string>(
          "--limit-rate",
          [options](const std::string& text) { options->limitRate = *ParseTransferRate(text); },
          "The most the downloads may take a second, in bytes or with K, M or G (2M, 512K); "
          "replaces the deployment's MAX_DOWNLOAD_KIBPS")
      ->type_name("RATE")
      ->check(CLI::Validator(
          [](const std::string& text) {
            // An empty string tells CLI11 the text is accepted. Rejecting unparsable rates here,
            // before the option function runs, is what lets that function dereference
            // ParseTransferRate's result.
            return ParseTransferRate(text) ? std::string()
                                           : "a rate is a number of bytes a second, "
                                             "optionally with K, M or G (512K, 2M), not '" +
                                                 text + "'";
          },
          "RATE"));
  update->callback([options] {
    const int status = Update(*options);
    // CLI::RuntimeError carries the status out as the process exit code.
    if (status != 0) throw CLI::RuntimeError(status);
  });
}

}  // namespace vrh::tools
