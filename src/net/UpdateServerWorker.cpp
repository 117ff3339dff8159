#include "net/UpdateServerWorker.h"

#include "core/UpdateProtocol.h"
#include "net/FrameExchange.h"

namespace vrh {

BodyBuffer UpdateServerWorker::Exchange(const CStream& request, TransferProgress* progress) {
  return ExchangeWithUpdateServer(m_host, m_port, request, transferOptions(progress));
}

int32_t UpdateServerWorker::QueryLatestVersion(const std::string& package) {
  CStream request = protocol::BeginFrame(protocol::kLatestVersion);
  request.WriteString(package);
  protocol::FinishFrame(request);
  BodyBuffer body = Exchange(request);
  std::string name;
  int32_t version = 0;
  body.ReadString(name);
  body.ReadInt(version);
  return version;
}

}  // namespace vrh
