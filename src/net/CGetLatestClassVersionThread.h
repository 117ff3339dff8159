#pragma once

#include <string>
#include <utility>

#include "core/ProgramPaths.h"
#include "net/UpdateServerWorker.h"

namespace vrh {

// Command 1: the newest version of the client code, into LatestClientVersion.
class CGetLatestClassVersionThread final : public UpdateServerWorker {
 public:
  CGetLatestClassVersionThread(LauncherState& state, std::string host, int port)
      : UpdateServerWorker(state, std::move(host), port) {}

 protected:
  void Execute() override {
    m_state.LatestClientVersion = QueryLatestVersion(ClientCodePackage(m_state.ShortName));
  }
};

}  // namespace vrh
