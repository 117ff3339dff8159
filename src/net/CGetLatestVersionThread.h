#pragma once

#include <string>
#include <utility>

#include "net/UpdateServerWorker.h"

namespace vrh {

// Command 1: the newest version of the data patches, into LatestDataVersion.
class CGetLatestVersionThread final : public UpdateServerWorker {
 public:
  CGetLatestVersionThread(LauncherState& state, std::string host, int port)
      : UpdateServerWorker(state, std::move(host), port) {}

 protected:
  void Execute() override { m_state.LatestDataVersion = QueryLatestVersion(m_state.ShortName); }
};

}  // namespace vrh
