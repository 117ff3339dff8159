#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "core/ProgramPaths.h"
#include "net/UpdateServerWorker.h"

namespace vrh {

// Command 1: the newest version of the client code.
class CGetLatestClassVersionThread final : public UpdateServerWorker {
 public:
  CGetLatestClassVersionThread(const LauncherState& state, std::string host, int port)
      : UpdateServerWorker(state, std::move(host), port) {}

  // Once done without failure: the version the update server announces.
  int32_t LatestVersion() const { return m_latest; }

 protected:
  void Execute() override { m_latest = QueryLatestVersion(ClientCodePackage(m_state.ShortName)); }

 private:
  int32_t m_latest = 0;
};

}  // namespace vrh
