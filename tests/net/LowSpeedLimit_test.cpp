/*
 * Tests LowSpeedLimit with time points counted from a zero start, so no real clock runs. IsTooSlow
 * judges the bytes that arrived in a window against the floor only once that window has ended, and
 * MillisecondsToWindowEnd counts down to that end.
 */
#include "net/LowSpeedLimit.h"

#include <gtest/gtest.h>

#include <vector>

namespace vrh {
namespace {

using Clock = LowSpeedLimit::Clock;
using std::chrono::milliseconds;

struct Step {
  int atMs;
  // receivedTotal is the running total since the start, not the bytes since the previous step.
  // tooSlow is the answer the step expects.
  int64_t receivedTotal;
  bool tooSlow = false;
};

// 100 bytes a second over 2 s: each window needs 200 bytes.
TEST(LowSpeedLimitTest, JudgesEachWindowByItsAverage) {
  const struct {
    const char* name;
    std::vector<Step> steps;
  } cases[] = {
      {"a byte now and then keeps nothing alive",
       {{500, 1}, {1000, 2}, {1500, 3}, {1999, 4}, {2000, 5, true}}},
      {"a fast start then silence fails in the next window",
       {{100, 10000}, {2000, 10000}, {3000, 10000}, {4000, 10000, true}}},
      {"a burst at the end of the window is enough", {{1999, 0}, {2000, 200}, {3999, 200}}},
      {"one byte short", {{2000, 199, true}}},
  };
  for (const auto& [name, steps] : cases) {
    const Clock::time_point start{};
    LowSpeedLimit limit({100, 2}, start);
    for (const Step& step : steps) {
      EXPECT_EQ(limit.IsTooSlow(step.receivedTotal, start + milliseconds(step.atMs)), step.tooSlow)
          << name << " at " << step.atMs << " ms";
    }
  }
}

TEST(LowSpeedLimitTest, WaitsEndAtTheWindowsEnd) {
  const Clock::time_point start{};
  LowSpeedLimit limit({100, 2}, start);
  EXPECT_EQ(limit.MillisecondsToWindowEnd(start + milliseconds(1500)), 500);
  EXPECT_EQ(limit.MillisecondsToWindowEnd(start + milliseconds(2500)), 0);
  EXPECT_FALSE(limit.IsTooSlow(500, start + milliseconds(2500)));
  // The judgement at 2500 ms passed, with 500 bytes against 200, and started a new window there,
  // so 2000 ms remain.
  EXPECT_EQ(limit.MillisecondsToWindowEnd(start + milliseconds(2500)), 2000);
}

TEST(LowSpeedLimitTest, AZeroFloorNeverFails) {
  const Clock::time_point start{};
  LowSpeedLimit limit({0, 1}, start);
  EXPECT_FALSE(limit.IsTooSlow(0, start + std::chrono::hours(1)));
  // With no floor, the wait runs far past the one-second window.
  EXPECT_GT(limit.MillisecondsToWindowEnd(start), 1000000);
}

}  // namespace
}  // namespace vrh
