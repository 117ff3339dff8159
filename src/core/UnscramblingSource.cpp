#include "core/UnscramblingSource.h"

#include <algorithm>

namespace vrh {

UnscramblingSource::UnscramblingSource(ByteSource& scrambled, size_t limit)
    : m_scrambled(scrambled),
      m_remaining(limit),
      m_window(std::make_unique_for_overwrite<uint8_t[]>(kWindowSize + Unscrambler::kSlack)) {}

std::span<const uint8_t> UnscramblingSource::Peek() {
  if (m_windowPos == m_windowEnd) Refill();
  return {m_window.get() + m_windowPos, m_windowEnd - m_windowPos};
}

void UnscramblingSource::Consume(size_t n) {
  m_windowPos += std::min(n, m_windowEnd - m_windowPos);
}

void UnscramblingSource::Refill() {
  m_windowPos = 0;
  m_windowEnd = 0;
  // Headers alone (or empty chunks) produce nothing: go on until plain bytes or the end.
  while (m_windowEnd == 0 && m_remaining > 0) {
    const auto view = m_scrambled.Peek();
    if (view.empty()) {  // the inner source ended before the limit
      m_remaining = 0;
      return;
    }
    const auto step = m_unscrambler.Decode(view.first(std::min(view.size(), m_remaining)),
                                           m_window.get(), kWindowSize);
    m_scrambled.Consume(step.used);
    m_remaining -= step.used;
    m_windowEnd = step.produced;
  }
}

}  // namespace vrh
