#pragma once

#include <cstdint>
#include <filesystem>
#include <stop_token>
#include <string>

#include "core/Deployment.h"
#include "core/ErrorStatus.h"
#include "core/VersionNumbers.h"

namespace vrh {

// The launcher's process-wide values: created once by the program (tests make their own) and
// handed by reference to whatever reads or writes them.
//
// Workers only read them; the main thread writes a worker's results here once the worker is
// done (its done signal orders the two), so the values need no synchronisation.
struct LauncherState {
  Deployment deployment;

  std::filesystem::path ProgramDir;  // the launcher's directory
  std::string WebBaseUrl;            // the web server's updates folder, ends in "/updates/"
  std::string UpdateHost;            // the update server, as the deployment names it
  int UpdatePort = 7070;
  // The game server's host: UpdateHost until the game-server monitor settles on another address
  // (the one published on the web server, or the fallback). The game server and the update
  // server share their host, so the launcher's download from the update server connects here.
  std::string GameHost;
  std::string ShortName = "vrh";  // every file and package name is built from it

  bool UpdateFailed = false;
  bool NewLauncherAvailable = false;
  vrh::ErrorStatus ErrorStatus = vrh::ErrorStatus::esNoError;

  // The launcher version the update server announced; a downloaded launcher must be at least
  // this version.
  FileVersion LatestLauncherVersion;
  int32_t LatestDataVersion = 0;
  int32_t LatestClientVersion = 0;
  int32_t InstalledDataVersion = 0;
  int32_t InstalledClientVersion = 0;

  // Why the last package that arrived could not be stored on this machine (the system's reason:
  // no space, a read-only disk, no permission); empty when no package failed that way in this
  // update sequence.
  std::string InstallFailure;

  // Why a worker last refused a file that arrived: its signature (deployments with PUBLIC_KEY),
  // a damaged package or a name a package may not carry, a launcher that is not newer; empty
  // when none was refused.
  std::string RefusedDownload;

  // Why the last download from the web server through the deployment's HTTP proxy failed; empty
  // when none did in this update sequence.
  std::string ProxyFailure;

  // The address from which the update server sees this machine.
  std::string ExternalAddress;

  // The game server's status reply.
  int32_t PlayersOnline = 0;
  int32_t NewsMode = 0;
  std::string NewsCaption;
  std::string NewsHtml;

  // The client code's directory, relative to the program directory, once the game was launched.
  std::string ClientDirectoryName;

  // Asked for once the launcher is to close (its window closed, a signal, Exit): the running
  // exchange and the command the launcher waits for stop at once.
  std::stop_source Closing;

  LauncherState() = default;
  // Values for a program directory and its deployment.
  LauncherState(std::filesystem::path programDir, Deployment deployment);
};

}  // namespace vrh
