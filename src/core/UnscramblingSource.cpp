#include "core/UnscramblingSource.h"

#include <algorithm>

namespace vrh {

UnscramblingSource::UnscramblingSource(ByteSource& scrambled, size_t limit)
    : m_scrambled(scrambled), m_remaining(limit) {}

std::span<const uint8_t> UnscramblingSource::Peek() {
  if (m_windowPos == m_window.size()) Refill();
  return std::span<const uint8_t>(m_window).subspan(m_windowPos);
}

void UnscramblingSource::Consume(size_t n) {
  m_windowPos += std::min(n, m_window.size() - m_windowPos);
}

void UnscramblingSource::Refill() {
  m_window.clear();
  m_windowPos = 0;
  while (m_window.size() < kWindowSize && m_remaining > 0) {
    if (m_chunkLeft == 0 && !NextChunk()) return;
    const auto view = m_scrambled.Peek();
    if (view.empty()) {  // the inner source ended before the limit
      m_remaining = 0;
      return;
    }
    const size_t take =
        std::min({view.size(), m_chunkLeft, m_remaining, kWindowSize - m_window.size()});
    const size_t at = m_window.size();
    m_window.resize(at + take);
    for (size_t i = 0; i < take; ++i) m_window[at + i] = view[i] ^ m_key;
    m_scrambled.Consume(take);
    m_chunkLeft -= take;
    m_remaining -= take;
  }
}

bool UnscramblingSource::NextChunk() {
  while (m_remaining >= 2) {  // a lone key byte at the end carries nothing
    uint8_t count = 0;
    if (!TakeByte(m_key) || !TakeByte(count)) break;
    m_remaining -= 2;
    m_chunkLeft = count;
    if (m_chunkLeft > 0) return true;
  }
  m_remaining = 0;
  return false;
}

bool UnscramblingSource::TakeByte(uint8_t& value) {
  const auto view = m_scrambled.Peek();
  if (view.empty()) return false;
  value = view[0];
  m_scrambled.Consume(1);
  return true;
}

}  // namespace vrh
