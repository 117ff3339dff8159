/*
 * Serves the game status peer in three steps run on the connection's strand: OnStart reads the
 * fixed-size length prefix, OnLength reads a message of that length through ReadAnnounced, which
 * closes on a negative or oversized length, and OnMessage checks that the message is a status
 * request before answering with the configured status, after which the base class logs and closes.
 */
#include "server/GameStatusSession.h"

#include <string>
#include <utility>

#include "core/Errors.h"
#include "core/UpdateProtocol.h"

namespace vrh::server {
namespace {

bool IsStatusRequest(CStream message) {
  // message is taken by value, so unscrambling it leaves Received() as it was.
  message.Unscramble();
  int32_t code = -1;
  uint8_t tag = 0;
  try {
    message.ReadInt(code);
    message.ReadByte(tag);
  } catch (const ReadError&) {
    return false;
  }
  return code == protocol::kGameStatusRequest && tag == protocol::kGameTag;
}

// The length prefix, then the scrambled status message.
CStream StatusReply(const GameStatus& status) {
  CStream message;
  message.WriteByte(protocol::kGameTag);
  message.WriteInt(status.playersOnline);
  message.WriteInt(status.newsMode);
  message.WriteString(status.newsCaption);
  message.WriteString(status.newsHtml);
  message.Scramble();
  CStream reply;
  // The prefix counts only the scrambled message bytes that follow it, not its own bytes.
  reply.WriteInt(static_cast<int32_t>(message.Size()));
  reply.Write(message.Bytes().data(), message.Size());
  return reply;
}

}  // namespace

GameStatusSession::GameStatusSession(asio::ip::tcp::socket socket, const GameStatus& status,
                                     const ServerLimits& limits, RequestLog& log)
    : Connection(std::move(socket), "game", limits, log), m_status(status) {}

void GameStatusSession::OnStart() {
  ReadExact(protocol::kLengthPrefixSize, [this] { OnLength(); });
}

void GameStatusSession::OnLength() {
  int32_t length = 0;
  // Received() holds exactly the prefix bytes here, because ReadExact asked for no more.
  CStream(Received()).ReadInt(length);
  Describe("status");
  ReadAnnounced(length, [this] { OnMessage(); });
}

void GameStatusSession::OnMessage() {
  if (!IsStatusRequest(CStream(Received()))) return Finish("not a status request, closed");
  Answer(StatusReply(m_status).Bytes(),
         "answered " + std::to_string(m_status.playersOnline) + " players");
}

}  // namespace vrh::server
