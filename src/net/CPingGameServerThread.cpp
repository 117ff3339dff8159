/*
 * Sends the game server a scrambled status request made of the command and the game tag, and reads
 * the reply into m_status, which starts from the launcher's known values.
 */
#include "net/CPingGameServerThread.h"

#include <cstdint>

#include "core/CStream.h"
#include "core/UpdateProtocol.h"
#include "net/BodyBuffer.h"
#include "net/FrameExchange.h"
#include "net/Replies.h"

namespace vrh {

void CPingGameServerThread::Execute() {
  CStream request;
  request.WriteInt(protocol::kGameStatusRequest);
  request.WriteByte(protocol::kGameTag);
  request.Scramble();
  BodyBuffer reply = ExchangeWithGameServer(m_host, m_port, request, MakeTransferOptions());
  reply::ReadGameStatus(reply, static_cast<size_t>(reply.Size()), m_status);
}

}  // namespace vrh
