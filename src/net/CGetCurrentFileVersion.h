#pragma once

#include <string>
#include <utility>

#include "net/UpdateServerWorker.h"
#include "platform/FileVersion.h"

namespace vrh {

// Command 3: the version of the server's launcher, compared with the program directory's
// launcher file (ShortName + ".exe", found without regard to case).
class CGetCurrentFileVersion final : public UpdateServerWorker {
 public:
  CGetCurrentFileVersion(const LauncherState& state, std::string host, int port)
      : UpdateServerWorker(state, std::move(host), port) {}

  // Once done without failure: the server's launcher version, and whether it is newer than the
  // installed launcher.
  const FileVersion& LatestLauncherVersion() const { return m_latest; }
  bool NewLauncherAvailable() const { return m_newer; }

 protected:
  void Execute() override;

 private:
  FileVersion m_latest;
  bool m_newer = false;
};

}  // namespace vrh
