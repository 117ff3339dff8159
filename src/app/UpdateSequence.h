#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/ErrorStatus.h"
#include "net/FetchFields.h"

namespace vrh {

class DownloadDisplay;
class Launcher;
struct LauncherState;
class Settings;

inline constexpr std::string_view kDataPatchTitle = "Downloading latest client artwork, sound, etc";
inline constexpr std::string_view kClientCodeTitle = "Downloading latest client code";
inline constexpr std::string_view kNewsQuestion = "Would you like to view the latest update news?";
inline constexpr std::string_view kUpdateAlreadyRunningText =
    "Another copy of the launcher is updating this game right now. Please wait until it has "
    "finished, then press Play Game again.";

// How a run of the update sequence ended.
struct UpdateOutcome {
  ErrorStatus status = ErrorStatus::esNoError;
  // The game client was started (Launcher::gameStarter said so).
  bool gameStarted = false;
  // The patch swapper was started to put a newer launcher in place.
  bool launcherReplaced = false;
  // Another run held the program directory: this one touched nothing.
  bool alreadyRunning = false;
};

// One run of the update sequence (the handler of the main window's update timer): pings the
// update server, replaces the launcher when a newer one exists, asks for the newest data and
// client-code versions, installs every missing data patch and the newest client code (each
// from the web server, then from the update server), offers the update news, records the
// outcome in the settings file, and ends in DisplayUpdateError or the game. A failed step sets
// ErrorStatus and skips the network steps after it. A settings or version-file write that fails
// throws out of Run, which then stops where it was. One run at a time per program directory: a
// run holds the directory's lock (DirectoryLock) from start to end.
class UpdateSequence {
 public:
  explicit UpdateSequence(Launcher& launcher);

  // Takes the program directory's lock and sweeps the leftovers of interrupted runs first; when
  // another run holds the lock, tells the player, enables Play Game again and ends.
  UpdateOutcome Run();
  // The run for a caller that holds the lock already and has swept (RunLauncher does both
  // before the start-up of a program without a window).
  UpdateOutcome RunHoldingLock();

 private:
  bool Failed() const;
  void Ping();
  // True when the launcher is being replaced: the run ends there.
  bool ReplaceLauncherIfNewer();
  void QueryClientCodeVersion();
  void QueryDataVersion();
  void RecordLatestVersions();
  void FetchDataPatches();
  void FetchDataPass(DownloadSource source);
  void FetchClientCode();
  // One package version; true when it was installed.
  bool FetchPackage(const std::string& name, int32_t version, DownloadSource source);
  void CloseDisplay();
  void RecordInstalledVersions();
  // True when the game was started.
  bool End();

  Launcher& m_launcher;
  LauncherState& m_state;
  Settings& m_settings;
  DownloadDisplay& m_display;
  int m_currentUpdate = 1;
  int64_t m_updateCount = 0;  // 64 bits: the versions may lie far apart
};

}  // namespace vrh
