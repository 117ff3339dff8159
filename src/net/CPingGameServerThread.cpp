#include "net/CPingGameServerThread.h"

#include <cstdint>

#include "core/CStream.h"
#include "core/UnscramblingSource.h"
#include "core/UpdateProtocol.h"
#include "net/BodyBuffer.h"
#include "net/FrameExchange.h"

namespace vrh {

void CPingGameServerThread::Execute() {
  CStream request;
  request.WriteInt(protocol::kGameStatusRequest);
  request.WriteByte(protocol::kGameTag);
  request.Scramble();
  BodyBuffer reply = ExchangeWithGameServer(m_host, m_port, request, transferOptions());
  UnscramblingSource message(reply, static_cast<size_t>(reply.Size()));
  uint8_t tag = 0;
  message.ReadByte(tag);
  if (tag != protocol::kGameTag) throw NetError("reply with a wrong tag");
  message.ReadInt(m_state.PlayersOnline);
  message.ReadInt(m_state.NewsMode);
  message.ReadString(m_state.NewsCaption);
  message.ReadString(m_state.NewsHtml);
}

}  // namespace vrh
