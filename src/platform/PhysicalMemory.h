#pragma once

#include <cstdint>

namespace vrh {

// Physical memory in whole megabytes (1 MB = 1,048,576 bytes, truncated), 64-bit so that
// machines with more than 4 GB report their real figures.
struct PhysicalMemory {
  int64_t totalMb = 0;
  int64_t availableMb = 0;
};

// Total and free physical memory as the system reports them.
PhysicalMemory GetPhysicalMemory();

}  // namespace vrh
