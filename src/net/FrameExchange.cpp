#include "net/FrameExchange.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/LittleEndian.h"
#include "core/UpdateProtocol.h"
#include "net/Socket.h"

namespace vrh {
namespace {

// Reads while bytes are missing, each read after a wait for data.
size_t ReadSome(Socket& socket, uint8_t* dst, size_t size, int timeoutMs) {
  if (!socket.WaitForData(timeoutMs)) throw NetError("no data within the time-out");
  const size_t got = socket.Read(dst, size, timeoutMs);
  if (got == 0) throw NetError("the peer closed the connection");
  return got;
}

int32_t ReadInt(Socket& socket, int timeoutMs) {
  uint8_t bytes[le::kInt32Size];
  for (size_t have = 0; have < sizeof bytes;) {
    have += ReadSome(socket, bytes + have, sizeof bytes - have, timeoutMs);
  }
  return le::GetInt32(bytes);
}

void CheckLength(int32_t length, const TransferOptions& options) {
  if (length < 0) throw NetError("negative length");
  if (length > options.maxBodyBytes) throw NetError("length over the limit");
}

BodyBuffer ReadBody(Socket& socket, int32_t length, const TransferOptions& options) {
  constexpr size_t kPieceSize = size_t{64} * 1024;
  BodyBuffer body(options.spillDir);
  body.Expect(length);
  std::vector<uint8_t> piece(std::min<size_t>(kPieceSize, static_cast<size_t>(length)));
  for (int64_t left = length; left > 0;) {
    const size_t want = std::min(piece.size(), static_cast<size_t>(left));
    const size_t got = ReadSome(socket, piece.data(), want, options.timeouts.readMs);
    body.Append(std::span(piece.data(), got));
    left -= static_cast<int64_t>(got);
    if (options.progress) options.progress->setReceived(body.Size());
  }
  body.Rewind();
  return body;
}

}  // namespace

BodyBuffer ExchangeWithUpdateServer(const std::string& host, int port, const CStream& request,
                                    const TransferOptions& options) {
  if (request.Size() < protocol::kHeaderSize) throw NetError("request without its header");
  const int32_t requested = le::GetInt32(request.Bytes().data());
  const int timeoutMs = options.timeouts.readMs;
  Socket socket;
  socket.Open(host, port, options.timeouts.connectMs);
  socket.SendAll(request.Bytes(), timeoutMs);
  const int32_t command = ReadInt(socket, timeoutMs);
  const int32_t length = ReadInt(socket, timeoutMs);
  CheckLength(length, options);
  if (options.progress) options.progress->setTotal(length);
  BodyBuffer body = ReadBody(socket, length, options);
  if (command != requested) throw NetError("reply to another command");
  return body;
}

BodyBuffer ExchangeWithGameServer(const std::string& host, int port, const CStream& message,
                                  const TransferOptions& options) {
  const int timeoutMs = options.timeouts.readMs;
  Socket socket;
  socket.Open(host, port, options.timeouts.connectMs);
  uint8_t prefix[le::kInt32Size];
  le::PutInt32(prefix, static_cast<int32_t>(message.Size()));
  socket.SendAll(prefix, timeoutMs);
  socket.SendAll(message.Bytes(), timeoutMs);
  const int32_t length = ReadInt(socket, timeoutMs);
  CheckLength(length, options);
  return ReadBody(socket, length, options);
}

}  // namespace vrh
