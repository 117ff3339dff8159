#include "net/UpdateServerWorker.h"

#include "core/UpdateProtocol.h"
#include "net/FrameExchange.h"
#include "net/Replies.h"

namespace vrh {

BodyBuffer UpdateServerWorker::Exchange(const CStream& request, TransferProgress* progress,
                                        BodyObserver* observer) {
  TransferOptions options = MakeTransferOptions(progress);
  options.observer = observer;
  return ExchangeWithUpdateServer(m_host, m_port, request, options);
}

void UpdateServerWorker::CheckSignature(PublishedSignature& signature, const BodyBuffer& body,
                                        size_t size) {
  signature.CheckFromUpdateServer(body, size, m_host, m_port, MakeTransferOptions());
}

int32_t UpdateServerWorker::QueryLatestVersion(const std::string& package) {
  CStream request = protocol::BeginFrame(protocol::kLatestVersion);
  request.WriteString(package);
  protocol::FinishFrame(request);
  BodyBuffer body = Exchange(request);
  return reply::ReadLatestVersion(body);
}

}  // namespace vrh
