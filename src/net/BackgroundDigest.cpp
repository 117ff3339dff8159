#include "net/BackgroundDigest.h"

#include <utility>

namespace vrh {

BackgroundDigest::BackgroundDigest(SignedMessage& message)
    : m_message(message), m_thread([this] { Run(); }) {}

BackgroundDigest::~BackgroundDigest() {
  Finish();
}

void BackgroundDigest::Feed(std::span<const uint8_t> bytes) {
  while (!bytes.empty()) {
    if (m_filling.empty()) m_filling.reserve(kPieceBytes);
    const size_t take = std::min(bytes.size(), kPieceBytes - m_filling.size());
    m_filling.insert(m_filling.end(), bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(take));
    bytes = bytes.subspan(take);
    if (m_filling.size() == kPieceBytes) Hand(std::exchange(m_filling, {}));
  }
}

void BackgroundDigest::Finish() {
  if (!m_thread.joinable()) return;
  if (!m_filling.empty()) Hand(std::exchange(m_filling, {}));
  {
    const std::lock_guard lock(m_mutex);
    m_closed = true;
  }
  m_changed.notify_all();
  m_thread.join();
}

void BackgroundDigest::Hand(std::vector<uint8_t> piece) {
  std::unique_lock lock(m_mutex);
  m_changed.wait(lock, [this] { return m_waitingBytes < kMaxWaitingBytes; });
  m_waitingBytes += piece.size();
  m_waiting.push_back(std::move(piece));
  lock.unlock();
  m_changed.notify_all();
}

void BackgroundDigest::Run() {
  for (;;) {
    std::vector<uint8_t> piece;
    {
      std::unique_lock lock(m_mutex);
      m_changed.wait(lock, [this] { return !m_waiting.empty() || m_closed; });
      if (m_waiting.empty()) return;
      piece = std::move(m_waiting.front());
      m_waiting.pop_front();
    }
    m_message.Update(piece);
    {
      const std::lock_guard lock(m_mutex);
      m_waitingBytes -= piece.size();
    }
    m_changed.notify_all();
  }
}

}  // namespace vrh
