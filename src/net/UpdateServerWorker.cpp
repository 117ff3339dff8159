/*
 * Routes this worker's update-server traffic to the host and port it was built with;
 * QueryLatestVersion frames a command-1 request and parses its reply body.
 */
#include "net/UpdateServerWorker.h"

#include "core/UpdateProtocol.h"
#include "net/FrameExchange.h"
#include "net/Replies.h"

namespace vrh {

BodyBuffer UpdateServerWorker::Exchange(const CStream& request, const TransferOptions& options) {
  return ExchangeWithUpdateServer(m_host, m_port, request, options);
}

void UpdateServerWorker::FetchSignature(PublishedSignature& signature,
                                        const TransferOptions& options) {
  signature.FetchFromUpdateServer(m_host, m_port, options);
}

int32_t UpdateServerWorker::QueryLatestVersion(const std::string& package) {
  CStream request = protocol::BeginFrame(protocol::kLatestVersion);
  request.WriteString(package);
  // Exchange takes a finished request, so the frame is closed before sending.
  protocol::FinishFrame(request);
  BodyBuffer body = Exchange(request);
  return reply::ReadLatestVersion(body);
}

}  // namespace vrh
