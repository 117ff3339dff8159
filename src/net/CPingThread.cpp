#include "net/CPingThread.h"

#include "core/UpdateProtocol.h"

namespace vrh {

void CPingThread::Execute() {
  CStream request = protocol::BeginFrame(protocol::kPing);
  protocol::FinishFrame(request);
  BodyBuffer body = Exchange(request);
  body.ReadString(m_state.ExternalAddress);
}

}  // namespace vrh
