/*
 * Enforces a download cap as a token bucket: Take refills it by elapsed time, drains it by the
 * bytes received and returns the wait that clears any debt; WaitUnderCap sleeps that wait in
 * stoppable slices.
 */
#include "net/RateCap.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>
#include <thread>

#include "net/Transfer.h"

namespace vrh {

RateCap::RateCap(int64_t bytesPerSecond, Clock::time_point start)
    : m_bytesPerSecond(std::max<int64_t>(bytesPerSecond, 0)), m_last(start) {}

std::chrono::milliseconds RateCap::Take(int64_t bytes, Clock::time_point now) {
  // No cap: every take is free and the bucket is never touched.
  if (m_bytesPerSecond == 0) return std::chrono::milliseconds(0);
  const double rate = static_cast<double>(m_bytesPerSecond);
  const double seconds = std::chrono::duration<double>(now - m_last).count();
  // A now earlier than m_last leaves it in place, and its negative interval refills nothing.
  m_last = std::max(m_last, now);
  // Refill stops at one second's bytes: at 1000 B/s, after 3 s idle the bucket holds 1000, and
  // taking 1500 leaves -500.
  m_bucket = std::min(m_bucket + std::max(seconds, 0.0) * rate, rate) - static_cast<double>(bytes);
  if (m_bucket >= 0) return std::chrono::milliseconds(0);
  // A 500-byte debt at 1000 B/s asks for 500 ms, rounded up so the wait never falls short.
  return std::chrono::milliseconds(static_cast<int64_t>(std::ceil(-m_bucket * 1000 / rate)));
}

size_t RateCap::ReadSize(size_t largest) const {
  if (m_bytesPerSecond == 0) return largest;
  constexpr int64_t kSmallest = 1024;
  // At 4000 B/s an eighth is 500, raised to 1024.
  return static_cast<size_t>(std::clamp<int64_t>(
      m_bytesPerSecond / 8, std::min<int64_t>(kSmallest, largest), static_cast<int64_t>(largest)));
}

bool WaitUnderCap(RateCap& cap, int64_t bytes, const std::stop_token& stop) {
  const auto until = RateCap::Clock::now() + cap.Take(bytes);
  while (RateCap::Clock::now() < until) {
    if (stop.stop_requested()) return false;
    std::this_thread::sleep_for(std::min<RateCap::Clock::duration>(
        until - RateCap::Clock::now(), std::chrono::milliseconds(kStopCheckMs)));
  }
  // A stop that arrives during the last slice still counts as stopped.
  return !stop.stop_requested();
}

std::optional<int64_t> ParseTransferRate(std::string_view text) {
  constexpr int64_t kHighest = int64_t{1} << 40;
  int shift = 0;
  if (!text.empty()) {
    switch (text.back()) {
      case 'k':
      case 'K':
        shift = 10;
        break;
      case 'm':
      case 'M':
        shift = 20;
        break;
      case 'g':
      case 'G':
        shift = 30;
        break;
      default:
        break;
    }
    if (shift != 0) text.remove_suffix(1);
  }
  int64_t number = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, number);
  // Comparing with kHighest >> shift keeps the shifted result within 2^40; a bare suffix leaves
  // text empty and fails.
  if (text.empty() || error != std::errc() || stop != end || number <= 0 ||
      number > (kHighest >> shift)) {
    return std::nullopt;
  }
  return number << shift;
}

}  // namespace vrh
