#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stop_token>
#include <string_view>

namespace vrh {

// The most a transfer may receive: bytesPerSecond, smoothed over a second. A bucket that holds
// at most one second's bytes fills at that rate, starting empty; what arrives is taken from it,
// and a bucket in debt asks the receiver to wait until it is even again. A cap of 0 never
// asks for a wait.
class RateCap {
 public:
  using Clock = std::chrono::steady_clock;

  explicit RateCap(int64_t bytesPerSecond, Clock::time_point start = Clock::now());

  // Counts bytes just received; how long to wait before receiving more.
  std::chrono::milliseconds Take(int64_t bytes, Clock::time_point now = Clock::now());
  // The read size worth asking for under the cap: an eighth of a second's bytes, at least
  // 1 KiB and at most largest (largest itself without a cap).
  size_t ReadSize(size_t largest) const;

 private:
  int64_t m_bytesPerSecond;
  double m_bucket = 0;  // bytes; negative while in debt
  Clock::time_point m_last;
};

// Takes bytes from cap and sleeps as long as it asks, looking at stop every 100 ms; false when
// a stop was asked for.
bool WaitUnderCap(RateCap& cap, int64_t bytes, const std::stop_token& stop);

// A rate in curl's notation, in bytes a second: a whole number, optionally followed by K, M or
// G (either case) for KiB, MiB or GiB a second ("512K", "2M"); none for anything else, 0
// included, or a rate beyond 2^40 bytes a second.
std::optional<int64_t> ParseTransferRate(std::string_view text);

}  // namespace vrh
