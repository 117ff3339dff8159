/*
 * Tests the CPU speed measurement with an injected clock and cycle counter, the real measurement
 * and its restored thread priority, and physical memory against /proc/meminfo.
 */
#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/CpuSpeed.h"
#include "platform/PhysicalMemory.h"

namespace vrh {
namespace {

TEST(CpuSpeed, CountsCyclesOverATenthOfASecond) {
  // A 2,400 MHz counter against a clock that moves 1 µs per reading.
  int64_t now = 0;
  const auto clock = [&] {
    const int64_t reading = now;
    // Each reading advances the fake clock by 1000 ns.
    now += 1000;
    return reading;
  };
  // 2.4 cycles per nanosecond is 2,400 MHz.
  const auto cycles = [&] { return static_cast<uint64_t>(now) * 24 / 10; };
  EXPECT_EQ(MeasureCpuSpeed(clock, cycles), 2400);
  // The measurement must span at least 0.1 s, 100,000,000 ns, and stop within ten readings of it.
  EXPECT_GE(now, 100'000'000);
  EXPECT_LT(now, 100'010'000);
}

TEST(CpuSpeed, MeasuresThisMachineAndRestoresThePriority) {
  const int before = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
  const int mhz = GetCpuSpeed();
  RecordProperty("mhz", mhz);
  EXPECT_GT(mhz, 200);
  EXPECT_LT(mhz, 10000);
  EXPECT_EQ(getpriority(PRIO_PROCESS, static_cast<id_t>(gettid())), before);
}

TEST(PhysicalMemory, MatchesTheKernelsFigures) {
  std::ifstream meminfo("/proc/meminfo");
  std::string name;
  int64_t totalKb = 0;
  while (meminfo >> name >> totalKb && name != "MemTotal:") meminfo.ignore(256, '\n');
  const PhysicalMemory memory = GetPhysicalMemory();
  RecordProperty("total_mb", std::to_string(memory.totalMb));
  RecordProperty("available_mb", std::to_string(memory.availableMb));
  // The kernel reports kB, so integer division by 1024 gives MB.
  EXPECT_EQ(memory.totalMb, totalKb / 1024);
  EXPECT_GT(memory.availableMb, 0);
  EXPECT_LE(memory.availableMb, memory.totalMb);
}

}  // namespace
}  // namespace vrh
