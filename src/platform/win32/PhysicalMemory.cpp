/*
 * Reports total and available physical memory in whole megabytes, rounded down; a failed query
 * gives a default-constructed result.
 */
#include "platform/PhysicalMemory.h"

#include <windows.h>

namespace vrh {
namespace {

constexpr uint64_t kBytesPerMb = uint64_t{1024} * 1024;

}  // namespace

PhysicalMemory GetPhysicalMemory() {
  MEMORYSTATUSEX status{};
  status.dwLength = sizeof status;
  if (!GlobalMemoryStatusEx(&status)) return {};
  return {static_cast<int64_t>(status.ullTotalPhys / kBytesPerMb),
          static_cast<int64_t>(status.ullAvailPhys / kBytesPerMb)};
}

}  // namespace vrh
