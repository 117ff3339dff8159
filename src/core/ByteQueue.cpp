/*
 * Passes bytes between a feeding thread and a reading thread in pieces, under one mutex and one
 * condition variable. Every state change notifies the condition variable so both sides check
 * again.
 */
#include "core/ByteQueue.h"

#include <algorithm>
#include <utility>

namespace vrh {

bool ByteQueue::Feed(std::span<const uint8_t> bytes) {
  while (!bytes.empty()) {
    if (m_filling.empty()) m_filling.reserve(kPieceBytes);
    const size_t take = std::min(bytes.size(), kPieceBytes - m_filling.size());
    m_filling.insert(m_filling.end(), bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(take));
    bytes = bytes.subspan(take);
    // Only full pieces go over during Feed; Close hands over the partial one.
    if (m_filling.size() == kPieceBytes && !Hand(std::exchange(m_filling, {}))) return false;
  }
  return true;
}

void ByteQueue::Close() {
  if (!m_filling.empty()) Hand(std::exchange(m_filling, {}));
  {
    const std::lock_guard lock(m_mutex);
    m_closed = true;
  }
  m_changed.notify_all();
}

bool ByteQueue::Hand(std::vector<uint8_t> piece) {
  std::unique_lock lock(m_mutex);
  // With full pieces, Feed blocks once 64 pieces are counted, the one being read included.
  m_changed.wait(lock, [this] { return m_stopped || m_waitingBytes < kMaxWaitingBytes; });
  if (m_stopped) return false;
  m_waitingBytes += piece.size();
  m_waiting.push_back(std::move(piece));
  lock.unlock();
  m_changed.notify_all();
  return true;
}

std::span<const uint8_t> ByteQueue::Peek() {
  if (m_readOffset == m_reading.size()) {
    std::unique_lock lock(m_mutex);
    // The finished piece leaves the count only here, which frees room and wakes a waiting Feed.
    m_waitingBytes -= m_reading.size();
    m_reading.clear();
    m_readOffset = 0;
    m_changed.wait(lock, [this] { return !m_waiting.empty() || m_closed; });
    // When the queue is closed with nothing waiting, m_reading stays empty, and the empty view
    // marks the end.
    if (!m_waiting.empty()) {
      m_reading = std::move(m_waiting.front());
      m_waiting.pop_front();
    }
    lock.unlock();
    m_changed.notify_all();
  }
  return std::span<const uint8_t>(m_reading).subspan(m_readOffset);
}

void ByteQueue::Consume(size_t n) {
  m_readOffset = std::min(m_reading.size(), m_readOffset + n);
}

void ByteQueue::Stop() {
  {
    const std::lock_guard lock(m_mutex);
    m_stopped = true;
    m_waiting.clear();
    m_waitingBytes = 0;
  }
  m_reading.clear();
  m_readOffset = 0;
  m_changed.notify_all();
}

}  // namespace vrh
