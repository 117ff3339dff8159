#pragma once

#include <string>
#include <utility>

#include "net/UpdateServerWorker.h"
#include "platform/FileVersion.h"

namespace vrh {

// Command 3: the version of the server's launcher, kept as LatestLauncherVersion and compared
// with the program directory's launcher file (ShortName + ".exe", found without regard to
// case). Sets NewLauncherAvailable when the server's is newer; never clears it.
class CGetCurrentFileVersion final : public UpdateServerWorker {
 public:
  CGetCurrentFileVersion(LauncherState& state, std::string host, int port)
      : UpdateServerWorker(state, std::move(host), port) {}

 protected:
  void Execute() override;
};

}  // namespace vrh
