#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "net/UpdateServerWorker.h"

namespace vrh {

// Command 1: the newest version of the data patches.
class CGetLatestVersionThread final : public UpdateServerWorker {
 public:
  CGetLatestVersionThread(const LauncherState& state, std::string host, int port)
      : UpdateServerWorker(state, std::move(host), port) {}

  // Once done without failure: the version the update server announces.
  int32_t LatestVersion() const { return m_latest; }

 protected:
  void Execute() override { m_latest = QueryLatestVersion(m_state.ShortName); }

 private:
  int32_t m_latest = 0;
};

}  // namespace vrh
