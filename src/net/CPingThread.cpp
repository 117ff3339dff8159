/*
 * Sends command 0 as an empty frame and keeps the address that the update server's reply reports.
 */
#include "net/CPingThread.h"

#include "core/UpdateProtocol.h"
#include "net/Replies.h"

namespace vrh {

void CPingThread::Execute() {
  CStream request = protocol::BeginFrame(protocol::kPing);
  protocol::FinishFrame(request);
  BodyBuffer body = Exchange(request);
  m_externalAddress = reply::ReadPing(body);
}

}  // namespace vrh
