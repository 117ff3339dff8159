#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "net/Transfer.h"

namespace vrh {

// The average-rate check of one transfer. Time is cut into windows of floor.seconds from the
// start; a window that ends with fewer than floor.bytesPerSecond × its length bytes received
// makes the transfer too slow. Unlike a stall time-out, a peer cannot keep the transfer alive
// by sending a byte now and then. A floor of 0 bytes a second never fails.
class LowSpeedLimit {
 public:
  using Clock = std::chrono::steady_clock;

  explicit LowSpeedLimit(const RateFloor& floor, Clock::time_point start = Clock::now());

  // receivedTotal is every byte of the transfer so far. True once a window ended below the
  // floor; a window that passed starts the next one.
  bool IsTooSlow(int64_t receivedTotal, Clock::time_point now = Clock::now());
  // How long a wait may last before the current window ends (at least 0).
  int MillisecondsToWindowEnd(Clock::time_point now = Clock::now()) const;
  // "slower than N bytes a second over S s", for an error message.
  std::string Describe() const;

 private:
  RateFloor m_floor;
  Clock::time_point m_windowEnd;
  int64_t m_receivedAtWindowStart = 0;
};

}  // namespace vrh
