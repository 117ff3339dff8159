#pragma once

#include <chrono>

namespace vrh {

// Time as the launcher's views see it, so that a test can replace it and never wait.
class Clock {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;

  virtual ~Clock() = default;
  virtual TimePoint Now() const = 0;
  virtual void Sleep(std::chrono::milliseconds duration) = 0;
};

// The monotonic clock and a real sleep.
class SystemClock final : public Clock {
 public:
  TimePoint Now() const override { return std::chrono::steady_clock::now(); }
  void Sleep(std::chrono::milliseconds duration) override;
};

}  // namespace vrh
