#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <span>
#include <vector>

#include "core/ByteSource.h"

namespace vrh {

// Bytes handed from one thread (Feed, Close) to another that reads them as a ByteSource, so work
// on a body (hashing, unpacking) overlaps with receiving it. Bytes are copied into pieces of
// kPieceBytes; while kMaxWaitingBytes wait to be read, Feed waits for the reader, so memory stays
// bounded on a fast connection. Peek waits for the next piece; it is empty once the queue is
// closed and every byte read.
class ByteQueue : public ByteSource {
 public:
  static constexpr size_t kPieceBytes = size_t{256} * 1024;
  static constexpr size_t kMaxWaitingBytes = size_t{16} * 1024 * 1024;

  // The feeding thread's side. False once the reader has stopped (the bytes are dropped).
  bool Feed(std::span<const uint8_t> bytes);
  // Hands over what is left: the reader sees the end after it. Called again, it does nothing.
  void Close();

  // The reading thread's side.
  std::span<const uint8_t> Peek() override;
  void Consume(size_t n) override;
  // The reader reads no more: from now on Feed drops what it is given and never waits.
  void Stop();

 private:
  bool Hand(std::vector<uint8_t> piece);

  std::vector<uint8_t> m_filling;  // the feeding thread's
  std::vector<uint8_t> m_reading;  // the reading thread's, with the offset of its next byte
  size_t m_readOffset = 0;
  std::mutex m_mutex;
  std::condition_variable m_changed;
  std::deque<std::vector<uint8_t>> m_waiting;  // guarded by m_mutex
  size_t m_waitingBytes = 0;                   // guarded by m_mutex; the piece being read too
  bool m_closed = false;                       // guarded by m_mutex
  bool m_stopped = false;                      // guarded by m_mutex
};

}  // namespace vrh
