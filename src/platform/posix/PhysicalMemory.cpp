#include "platform/PhysicalMemory.h"

#include <sys/sysinfo.h>

namespace vrh {
namespace {

constexpr uint64_t kBytesPerMb = uint64_t{1024} * 1024;

int64_t Megabytes(unsigned long units, unsigned int unitSize) {
  // sysinfo counts in units of mem_unit bytes; 4096 units of 4096 bytes are 16777216 bytes, which
  // gives 16 MB.
  return static_cast<int64_t>(uint64_t{units} * unitSize / kBytesPerMb);
}

}  // namespace

// A failing sysinfo yields a default PhysicalMemory.
PhysicalMemory GetPhysicalMemory() {
  struct sysinfo info {};
  if (sysinfo(&info) != 0) return {};
  return {Megabytes(info.totalram, info.mem_unit), Megabytes(info.freeram, info.mem_unit)};
}

}  // namespace vrh
