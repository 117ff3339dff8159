#pragma once

#include <string>
#include <utility>

#include "net/UpdateServerWorker.h"

namespace vrh {

// Command 0: checks that the update server answers and hands back the address from which it
// sees this machine.
class CPingThread final : public UpdateServerWorker {
 public:
  CPingThread(const LauncherState& state, std::string host, int port)
      : UpdateServerWorker(state, std::move(host), port) {}

  // Once done without failure: the address the update server sees.
  const std::string& ExternalAddress() const { return m_externalAddress; }

 protected:
  void Execute() override;

 private:
  std::string m_externalAddress;
};

}  // namespace vrh
