#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/CStream.h"
#include "core/LittleEndian.h"
#include "net/WorkerThread.h"
#include "support/ScriptedPeer.h"

// Frames and helpers shared by the network tests.
namespace vrh::test {

using Bytes = std::vector<uint8_t>;

// Short enough that a silent peer fails the test quickly.
inline Timeouts ShortTimeouts() {
  Timeouts timeouts;
  timeouts.readMs = 200;
  timeouts.connectMs = 2000;
  timeouts.stallMs = 200;
  return timeouts;
}

inline void RunToEnd(Worker& worker) {
  worker.timeouts = ShortTimeouts();
  RunWorkerToEnd(worker);
}

// Runs the worker and records its outcome in state, as the launcher does once it is done.
inline void RunToEnd(Worker& worker, LauncherState& state) {
  RunToEnd(worker);
  worker.RecordOutcome(state);
}

inline Bytes Int(int32_t value) {
  Bytes bytes(le::kInt32Size);
  le::PutInt32(bytes.data(), value);
  return bytes;
}

inline Bytes Concat(std::initializer_list<std::span<const uint8_t>> parts) {
  Bytes all;
  for (const auto part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

inline Bytes Text(std::string_view text) {
  return Bytes(text.begin(), text.end());
}

// An update-server response: command, the given length, then the body.
inline Bytes Frame(int32_t command, int32_t length, std::span<const uint8_t> body) {
  return Concat({Int(command), Int(length), body});
}
inline Bytes Frame(int32_t command, const CStream& body) {
  return Frame(command, static_cast<int32_t>(body.Size()), body.Bytes());
}

// The plain message scrambled in chunks of chunkSize bytes with a fixed key.
inline Bytes ScrambleInChunks(std::span<const uint8_t> plain, size_t chunkSize) {
  constexpr uint8_t kKey = 0x5A;
  Bytes out;
  for (size_t at = 0; at < plain.size(); at += chunkSize) {
    const size_t count = std::min(chunkSize, plain.size() - at);
    out.push_back(kKey);
    out.push_back(static_cast<uint8_t>(count));
    for (size_t i = 0; i < count; ++i) out.push_back(plain[at + i] ^ kKey);
  }
  return out;
}

// A game-server reply: length prefix and the scrambled message.
inline Bytes GameFrame(std::span<const uint8_t> plain, size_t chunkSize = 100) {
  const Bytes scrambled = ScrambleInChunks(plain, chunkSize);
  return Concat({Int(static_cast<int32_t>(scrambled.size())), scrambled});
}

// Reads a whole update-server request (header, then its payload).
inline Bytes ReceiveUpdateRequest(PeerConnection& peer) {
  Bytes header = peer.receive(8);
  if (header.size() < 8) return header;
  const Bytes payload = peer.receive(static_cast<size_t>(le::GetInt32(header.data() + 4)));
  return Concat({header, payload});
}

// Reads a whole game-server request (length prefix, then the message).
inline Bytes ReceiveGameRequest(PeerConnection& peer) {
  Bytes prefix = peer.receive(4);
  if (prefix.size() < 4) return prefix;
  const Bytes message = peer.receive(static_cast<size_t>(le::GetInt32(prefix.data())));
  return Concat({prefix, message});
}

}  // namespace vrh::test
