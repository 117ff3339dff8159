/*
 * Judges a transfer's average rate window by window. Each window of floor.seconds must add
 * floor.bytesPerSecond × seconds bytes, and a window that passes starts the next one at the moment
 * it was checked.
 */
#include "net/LowSpeedLimit.h"

#include <algorithm>
#include <limits>
#include <string>

namespace vrh {

LowSpeedLimit::LowSpeedLimit(const RateFloor& floor, Clock::time_point start)
    : m_floor(floor), m_windowEnd(start + std::chrono::seconds(floor.seconds)) {}

bool LowSpeedLimit::IsTooSlow(int64_t receivedTotal, Clock::time_point now) {
  if (m_floor.bytesPerSecond <= 0 || now < m_windowEnd) return false;
  // With 1000 bytes a second over 30 s, 30000 bytes must have arrived since the window began.
  const int64_t needed = m_floor.bytesPerSecond * m_floor.seconds;
  if (receivedTotal - m_receivedAtWindowStart < needed) return true;
  m_receivedAtWindowStart = receivedTotal;
  m_windowEnd = now + std::chrono::seconds(m_floor.seconds);
  return false;
}

int LowSpeedLimit::MillisecondsToWindowEnd(Clock::time_point now) const {
  // With no floor, this check puts no bound on how long a wait may last.
  if (m_floor.bytesPerSecond <= 0) return std::numeric_limits<int>::max();
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(m_windowEnd - now);
  return static_cast<int>(std::clamp<int64_t>(left.count(), 0, std::numeric_limits<int>::max()));
}

std::string LowSpeedLimit::Describe() const {
  return "slower than " + std::to_string(m_floor.bytesPerSecond) + " bytes a second over " +
         std::to_string(m_floor.seconds) + " s";
}

}  // namespace vrh
