#pragma once

#include <string>
#include <utility>

#include "net/UpdateServerWorker.h"

namespace vrh {

// Command 0: checks that the update server answers and stores, in ExternalAddress, the address
// from which it sees this machine.
class CPingThread final : public UpdateServerWorker {
 public:
  CPingThread(LauncherState& state, std::string host, int port)
      : UpdateServerWorker(state, std::move(host), port) {}

 protected:
  void Execute() override;
};

}  // namespace vrh
