#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include "app/ClosingGuard.h"
#include "app/DownloadDisplay.h"
#include "app/JavaVersion.h"
#include "app/LauncherView.h"
#include "app/PlayStatus.h"
#include "core/CDirectory.h"
#include "core/LauncherState.h"
#include "core/ProgramPaths.h"
#include "core/Settings.h"

namespace vrh {

// Where the update-server workers connect: the update server as it was at start-up.
struct WorkerAddress {
  std::string host;
  int port = 0;
};

// The launcher's behaviour without its windows: the process-wide values, the settings file, the
// packed-directory object and the view, as the main window holds them. The constructor is the
// start-up; the operations live beside it (UpdateSequence, LaunchGame, DisplayUpdateError...).
class Launcher {
 public:
  // Start-up on state.ProgramDir: clears UpdateFailed, takes the worker address, zeroes the
  // latest versions, reads both version files (creating a missing one holding 0), creates the
  // log folder (a failure is ignored), opens the settings file, records the version of
  // "vrh.exe" under EXE_VERSION and, when START_UP/DELETED_DUPLICATE_JAVA_VERSIONS is exactly
  // "FALSE", cleans up the JAVA_VERSION section. Any failure throws; the program then ends
  // without a window, after ExitCleanUp.
  Launcher(LauncherState& state, LauncherView& view);

  LauncherState& State() { return m_state; }
  const LauncherState& State() const { return m_state; }
  // The view's parts, each for the code that uses only it. Waits, message boxes and dialogs
  // end with LauncherClosing once the launcher has been asked to close (ClosingGuard).
  DownloadDisplay& Display() { return m_display; }
  const DownloadDisplay& Display() const { return m_display; }
  EventPump& Pump() { return m_guard; }
  MessageBoxes& Messages() { return m_guard; }
  LauncherDialogs& Dialogs() { return m_guard; }
  MainWindow& Window() { return m_view; }

  // Asks the launcher to close, as the window's close box, a signal or Exit does: the running
  // exchange and any command it waits for stop (the command is killed before this returns), and
  // the handler that waits unwinds with LauncherClosing without starting anything more.
  void RequestClose() { m_state.Closing.request_stop(); }
  // Offline until the game-server monitor finds the server.
  PlayStatus& Play() { return m_playStatus; }
  Settings& GetSettings() { return m_settings; }
  CDirectory& Directory() { return m_directory; }
  const ProgramPaths& Paths() const { return m_paths; }
  const WorkerAddress& Workers() const { return m_workers; }

  // The machine's own address as the network notice compares it; GetInternalAddress unless a
  // test replaces it.
  std::function<std::string()> internalAddress;
  // Where the update sequence and the updater-error dialog hand over to the game: LaunchGame,
  // unless a tool stops before the game; true when the client was started.
  std::function<bool(Launcher&)> gameStarter;
  // How long LaunchGame lets the Java runtime answer its version check.
  std::chrono::milliseconds javaVersionTimeLimit = kJavaVersionTimeLimit;

 private:
  void RecordLauncherVersion();

  LauncherState& m_state;
  LauncherView& m_view;
  ClosingGuard m_guard;
  DownloadDisplay m_display;
  PlayStatus m_playStatus = PlayStatus::Offline();
  ProgramPaths m_paths;
  WorkerAddress m_workers;
  CDirectory m_directory;
  Settings m_settings;
};

// The program directory of a launcher started as executable: the directory that holds it.
std::filesystem::path ProgramDirOf(const std::filesystem::path& executable);

}  // namespace vrh
