/*
 * Blocks the calling thread for the whole duration through std::this_thread::sleep_for.
 */
#include "app/Clock.h"

#include <thread>

namespace vrh {

void SystemClock::Sleep(std::chrono::milliseconds duration) {
  std::this_thread::sleep_for(duration);
}

}  // namespace vrh
