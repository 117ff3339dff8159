#pragma once

#include <cstdio>
#include <functional>
#include <string>

#include "app/DataRepair.h"
#include "app/LauncherView.h"
#include "app/UpdateSequence.h"
#include "core/LauncherState.h"

namespace vrh {

class Launcher;

// What runs between the start-up and the exit clean-up.
enum class EntryBody {
  // The main window's event loop (LauncherView::RunEventLoop) until the window closes.
  kEventLoop,
  // One update sequence at once, for programs without a window. The program directory's lock
  // is taken (and the leftovers of interrupted runs swept) before the start-up; when another
  // run holds it, nothing else happens and the outcome says alreadyRunning.
  kUpdateSequence,
  // A repair of the data files (RepairDataFiles), for programs without a window; the lock as
  // for kUpdateSequence.
  kRepair,
};

struct EntryOptions {
  EntryBody body = EntryBody::kEventLoop;
  // Where the game starts; LaunchGame when empty.
  std::function<bool(Launcher&)> gameStarter;
  // Put before the text of an exception that is printed.
  std::string errorPrefix;
};

struct EntryResult {
  // The launcher's exit status: 0 after a normal end, also after a failed start-up;
  // kGameRunningExitStatus when the game client was running.
  int exitStatus = 0;
  // False when the start-up failed: nothing was shown.
  bool startedUp = false;
  // True when an exception ended the start-up or the body (a deployment file that is not one,
  // a settings file that cannot be written, ...): it was printed.
  bool stoppedByError = false;
  // How the update sequence ended (EntryBody::kUpdateSequence). When it stopped on an
  // exception: the status it had reached, and nothing started.
  UpdateOutcome update;
  // How the repair went (EntryBody::kRepair).
  RepairOutcome repair;
};

// The message shown when the game client is already running.
inline constexpr const char* kGameRunningMessage =
    "You are already running Varnholt.  Press <Ctrl><Alt><Delete> and kill the application "
    "through Windows Task Manager.";
// The exit status of a launcher started while the game client runs.
inline constexpr int kGameRunningExitStatus = 1;

// Whether the game client is running: a top-level window titled "Varnholt" whose class is
// "MainClass.MainClass".
bool SearchForHandle();

// The program entry of every launcher: first the running-game check (SearchForHandle), which
// ends the launcher after kGameRunningMessage with kGameRunningExitStatus, before anything is
// created or changed and without the exit clean-up; otherwise the start-up on state.ProgramDir
// (Launcher's constructor), the body, then ExitCleanUp. An exception leaving the start-up or the
// body is printed on errors (the prefix and its text, one line) and dropped, so a failed start-up
// ends without a window and with the clean-up. The Exit button ends the process at once instead,
// without returning here.
EntryResult RunLauncher(LauncherState& state, LauncherView& view, const EntryOptions& options,
                        std::FILE* errors = stderr);

}  // namespace vrh
