#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "core/CStream.h"
#include "net/BodyBuffer.h"
#include "net/PublishedSignature.h"
#include "net/Worker.h"

namespace vrh {

// A worker that talks to the update server given to its constructor.
class UpdateServerWorker : public Worker {
 protected:
  UpdateServerWorker(const LauncherState& state, std::string host, int port)
      : Worker(state), m_host(std::move(host)), m_port(port) {}

  // Sends a finished request and returns the response body (see ExchangeWithUpdateServer).
  BodyBuffer Exchange(const CStream& request, const TransferOptions& options);
  BodyBuffer Exchange(const CStream& request) { return Exchange(request, MakeTransferOptions()); }
  // Command 1: the newest version of a package; its body holds the name (ignored), then it.
  int32_t QueryLatestVersion(const std::string& package);
  // Fetches a signature from this worker's update server (see PublishedSignature).
  void FetchSignature(PublishedSignature& signature, const TransferOptions& options);

 private:
  std::string m_host;
  int m_port;
};

}  // namespace vrh
