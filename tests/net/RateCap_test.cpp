/*
 * Tests RateCap, which answers each Take of bytes with the wait that keeps the average at the cap.
 * Also checks the read size it suggests, FloorUnderCap and ParseTransferRate. Time points come
 * from a zero start, so the waits are exact.
 */
#include "net/RateCap.h"

#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

#include "net/Transfer.h"

namespace vrh {
namespace {

using Clock = RateCap::Clock;
using std::chrono::milliseconds;

struct Step {
  int atMs;
  int64_t bytes;
  int waitMs;
};

// 1000 bytes a second.
TEST(RateCapTest, AsksForTheWaitThatKeepsTheAverageAtTheCap) {
  const struct {
    const char* name;
    std::vector<Step> steps;
  } cases[] = {
      {"the bucket starts empty", {{0, 500, 500}}},
      {"bytes in step with the cap wait for nothing", {{500, 500, 0}, {1000, 500, 0}}},
      {"a burst waits until it is paid for", {{0, 2000, 2000}, {2000, 100, 100}}},
      {"an idle time saves at most one second", {{5000, 1000, 0}, {5000, 500, 500}}},
      {"a read at the same moment adds to the debt", {{0, 100, 100}, {0, 100, 200}}},
  };
  // At 1000 bytes a second, 2000 bytes at 0 ms owe 2000 ms. By 2000 ms they are paid, so 100 more
  // owe 100 ms. After 5000 idle ms only one second of credit is kept, so a second 500 bytes at
  // that moment wait 500 ms.
  for (const auto& [name, steps] : cases) {
    const Clock::time_point start{};
    RateCap cap(1000, start);
    for (const Step& step : steps) {
      EXPECT_EQ(cap.Take(step.bytes, start + milliseconds(step.atMs)), milliseconds(step.waitMs))
          << name << " at " << step.atMs << " ms";
    }
  }
}

TEST(RateCapTest, NoCapNeverWaitsAndReadsStaySmallUnderOne) {
  RateCap none(0);
  EXPECT_EQ(none.Take(int64_t{1} << 40), milliseconds(0));
  EXPECT_EQ(none.ReadSize(65536), 65536u);
  EXPECT_EQ(RateCap(2 << 20).ReadSize(65536), 65536u);
  // At 100 KiB a second, a read shrinks to 12800 bytes, an eighth of the cap. With no cap or 2
  // MiB, the 65536 bytes asked for stand.
  EXPECT_EQ(RateCap(100 << 10).ReadSize(65536), 12800u);
  EXPECT_EQ(RateCap(1000).ReadSize(65536), 1024u);
}

TEST(RateCapTest, TheFloorStaysBelowHalfTheCap) {
  EXPECT_EQ(FloorUnderCap({1024, 60}, 0).bytesPerSecond, 1024);
  EXPECT_EQ(FloorUnderCap({1024, 60}, 1000).bytesPerSecond, 500);
  EXPECT_EQ(FloorUnderCap({1024, 60}, 1 << 20).bytesPerSecond, 1024);
  EXPECT_EQ(FloorUnderCap({1024, 60}, 1000).seconds, 60);
}

TEST(RateCapTest, ARateIsWrittenAsCurlWritesIt) {
  const std::pair<const char*, std::optional<int64_t>> cases[] = {
      {"2M", 2 << 20},     {"512k", 512 << 10},    {"1500", 1500},        {"1G", int64_t{1} << 30},
      {"0", std::nullopt}, {"-5K", std::nullopt},  {"2MB", std::nullopt}, {"", std::nullopt},
      {"K", std::nullopt}, {"2000G", std::nullopt}};
  // Zero, negative, empty, suffix-only, unknown-suffix and 2000G texts give no rate.
  for (const auto& [text, rate] : cases) EXPECT_EQ(ParseTransferRate(text), rate) << text;
}

}  // namespace
}  // namespace vrh
