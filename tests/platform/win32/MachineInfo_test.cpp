/*
 * Compares this machine's figures from the platform layer with sanity bounds and with the system's
 * own calls: CPU speed in MHz, the thread priority left as it was, physical memory in whole MiB,
 * and the internal address as dotted IPv4.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/CpuSpeed.h"
#include "platform/LocalAddress.h"
#include "platform/PhysicalMemory.h"

namespace vrh {
namespace {

TEST(CpuSpeed, MeasuresThisMachineAndRestoresThePriority) {
  const int before = GetThreadPriority(GetCurrentThread());
  const int mhz = GetCpuSpeed();
  RecordProperty("mhz", mhz);
  // Loose bounds that any real processor meets; only a wrong unit or a failed measurement falls
  // outside.
  EXPECT_GT(mhz, 200);
  EXPECT_LT(mhz, 10000);
  EXPECT_EQ(GetThreadPriority(GetCurrentThread()), before);
}

TEST(PhysicalMemory, MatchesTheSystemsFigures) {
  MEMORYSTATUSEX status{};
  status.dwLength = sizeof status;
  ASSERT_TRUE(GlobalMemoryStatusEx(&status));
  const PhysicalMemory memory = GetPhysicalMemory();
  // Integer division, so totalMb must round down the same way.
  EXPECT_EQ(memory.totalMb, static_cast<int64_t>(status.ullTotalPhys / (1024 * 1024)));
  EXPECT_GT(memory.availableMb, 0);
  EXPECT_LE(memory.availableMb, memory.totalMb);
}

TEST(GetInternalAddress, IsADottedIpv4Address) {
  const std::string address = GetInternalAddress();
  RecordProperty("address", address);
  int dots = 0;
  for (char c : address) {
    if (c == '.') ++dots;
    else EXPECT_TRUE(c >= '0' && c <= '9') << address;
  }
  EXPECT_EQ(dots, 3) << address;
}

}  // namespace
}  // namespace vrh
