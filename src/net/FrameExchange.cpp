/*
 * Sends one request over a fresh Socket tied to the stop token and reads back a length-prefixed
 * reply into a BodyBuffer. ReplyReader applies the per-wait time-out, the low-speed floor and the
 * rate cap across every read of that one reply. An update server reply starts with its command and
 * then its length, while a game server reply starts with the length only. The length is checked
 * against the body limit before any body byte is read.
 */
#include "net/FrameExchange.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

#include "core/LittleEndian.h"
#include "core/UpdateProtocol.h"
#include "net/LowSpeedLimit.h"
#include "net/RateCap.h"
#include "net/Socket.h"

namespace vrh {
namespace {

using Clock = std::chrono::steady_clock;

// Reads a reply: each wait for data bounded by options.timeouts.readMs, and the whole reply
// held to options.rateFloor.
class ReplyReader {
 public:
  ReplyReader(Socket& socket, const TransferOptions& options)
      : m_socket(socket),
        m_options(options),
        m_rate(options.rateFloor),
        m_cap(options.maxBytesPerSecond) {}

  // The loop is needed because one read can return fewer than four bytes. ReadSome throws instead
  // of returning zero, so the loop always ends.
  int32_t ReadInt() {
    uint8_t bytes[le::kInt32Size];
    for (size_t have = 0; have < sizeof bytes;) {
      have += ReadSome(bytes + have, sizeof bytes - have);
    }
    return le::GetInt32(bytes);
  }

  BodyBuffer ReadBody(int32_t length) {
    constexpr size_t kPieceSize = size_t{64} * 1024;
    BodyBuffer body(m_options.spillDir, m_options.observer);
    body.Expect(length);
    // The buffer is sized once, and never larger than the body: a 100-byte reply gets a 100-byte
    // buffer, not 64 KiB. A zero length gives an empty buffer, and the loop below does not run.
    std::vector<uint8_t> piece(
        std::min<size_t>(m_cap.ReadSize(kPieceSize), static_cast<size_t>(length)));
    for (int64_t left = length; left > 0;) {
      const size_t want = std::min(piece.size(), static_cast<size_t>(left));
      const size_t got = ReadSome(piece.data(), want);
      body.Append(std::span(piece.data(), got));
      left -= static_cast<int64_t>(got);
      if (m_options.progress) m_options.progress->SetReceived(body.Size());
      // A false return ends the read as stopped.
      if (!WaitUnderCap(m_cap, static_cast<int64_t>(got), m_options.stop)) {
        throw NetError("the transfer was stopped");
      }
    }
    // The body is rewound so that the caller parses it from its first byte.
    body.Rewind();
    return body;
  }

 private:
  // Some bytes, once they come; the rate is checked whenever a window ends, data or not.
  size_t ReadSome(uint8_t* dst, size_t size) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(m_options.timeouts.readMs);
    for (;;) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
      // Each wait ends at whichever comes first, the deadline or the rate window's end. This way a
      // stalled connection is judged too slow as soon as a window closes, not only when the
      // time-out runs out.
      const int wait =
          static_cast<int>(std::clamp<int64_t>(left.count(), 0, m_rate.MillisecondsToWindowEnd()));
      if (m_socket.WaitForData(wait)) break;
      ThrowWhenTooSlow();
      if (Clock::now() >= deadline) throw NetError("no data within the time-out");
    }
    const size_t got = m_socket.Read(dst, size, m_options.timeouts.readMs);
    // A zero-byte read after data was signalled means the peer closed. Throwing here keeps the
    // callers' read loops from spinning.
    if (got == 0) throw NetError("the peer closed the connection");
    m_received += static_cast<int64_t>(got);
    ThrowWhenTooSlow();
    return got;
  }

  void ThrowWhenTooSlow() {
    if (m_rate.IsTooSlow(m_received)) throw NetError("the reply came " + m_rate.Describe());
  }

  Socket& m_socket;
  const TransferOptions& m_options;
  LowSpeedLimit m_rate;
  RateCap m_cap;
  int64_t m_received = 0;
};

// A length of zero passes, because an empty body is a valid reply.
void CheckLength(int32_t length, const TransferOptions& options) {
  if (length < 0) throw NetError("negative length");
  if (length > options.maxBodyBytes) throw NetError("length over the limit");
}

}  // namespace

BodyBuffer ExchangeWithUpdateServer(const std::string& host, int port, const CStream& request,
                                    const TransferOptions& options) {
  if (request.Size() < protocol::kHeaderSize) throw NetError("request without its header");
  // The command is read from the first little-endian int of the request header, so it can be
  // matched against the reply's command.
  const int32_t requested = le::GetInt32(request.Bytes().data());
  const int timeoutMs = options.timeouts.readMs;
  Socket socket(options.stop);
  socket.Open(host, port, options.timeouts.connectMs);
  socket.SendAll(request.Bytes(), timeoutMs);
  ReplyReader reply(socket, options);
  const int32_t command = reply.ReadInt();
  const int32_t length = reply.ReadInt();
  CheckLength(length, options);
  if (options.progress) options.progress->SetTotal(length);
  BodyBuffer body = reply.ReadBody(length);
  // The mismatch is checked only after the whole body has been read; the throw then drops that
  // body.
  if (command != requested) throw NetError("reply to another command");
  return body;
}

BodyBuffer ExchangeWithGameServer(const std::string& host, int port, const CStream& message,
                                  const TransferOptions& options) {
  const int timeoutMs = options.timeouts.readMs;
  Socket socket(options.stop);
  socket.Open(host, port, options.timeouts.connectMs);
  uint8_t prefix[le::kInt32Size];
  // Unlike the update server exchange, the caller's message is not framed, so its size is sent
  // here as a little-endian int32 ahead of it.
  le::PutInt32(prefix, static_cast<int32_t>(message.Size()));
  socket.SendAll(prefix, timeoutMs);
  socket.SendAll(message.Bytes(), timeoutMs);
  ReplyReader reply(socket, options);
  const int32_t length = reply.ReadInt();
  CheckLength(length, options);
  return reply.ReadBody(length);
}

}  // namespace vrh
