#pragma once

#include <cstdint>
#include <functional>

namespace vrh {

// The processor clock in MHz (truncated): the cycles the time-stamp counter counts in a tenth
// of a second of the monotonic clock, measured at raised priority where the system allows it.
// Busy-waits for that tenth of a second. A counter that does not run at the nominal clock gives
// the counter's rate.
int GetCpuSpeed();

// The measurement itself: reads the cycle counter, then the clock, spins until the clock has
// advanced by a tenth of a second, reads the cycle counter again, and gives the cycles counted
// divided by 100,000.
int MeasureCpuSpeed(const std::function<int64_t()>& nowNanoseconds,
                    const std::function<uint64_t()>& readCycles);

}  // namespace vrh
