#include "platform/CpuSpeed.h"

namespace vrh {
namespace {

constexpr int64_t kSpanNanoseconds = 1'000'000'000 / 10;
// Cycles in a tenth of a second divided by this give millions of cycles per second.
constexpr uint64_t kCyclesPerMhzInSpan = 100'000;

}  // namespace

int MeasureCpuSpeed(const std::function<int64_t()>& nowNanoseconds,
                    const std::function<uint64_t()>& readCycles) {
  const uint64_t startCycles = readCycles();
  const int64_t start = nowNanoseconds();
  while (nowNanoseconds() - start < kSpanNanoseconds) {
  }
  const uint64_t endCycles = readCycles();
  return static_cast<int>((endCycles - startCycles) / kCyclesPerMhzInSpan);
}

}  // namespace vrh
