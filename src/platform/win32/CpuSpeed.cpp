#include "platform/CpuSpeed.h"

#include <windows.h>
#include <intrin.h>

namespace vrh {
namespace {

constexpr int64_t kNanosecondsPerSecond = 1'000'000'000;

// Raises the calling thread's priority to highest for its lifetime; restores the previous one.
class RaisedThreadPriority {
 public:
  RaisedThreadPriority()
      : m_thread(GetCurrentThread()), m_previous(GetThreadPriority(m_thread)) {
    m_raised = m_previous != THREAD_PRIORITY_ERROR_RETURN &&
               SetThreadPriority(m_thread, THREAD_PRIORITY_HIGHEST);
  }
  ~RaisedThreadPriority() {
    if (m_raised) SetThreadPriority(m_thread, m_previous);
  }
  RaisedThreadPriority(const RaisedThreadPriority&) = delete;
  RaisedThreadPriority& operator=(const RaisedThreadPriority&) = delete;

 private:
  HANDLE m_thread;
  int m_previous;
  bool m_raised = false;
};

// The performance counter in nanoseconds, split so that the product cannot overflow.
int64_t CounterNanoseconds(int64_t frequency) {
  LARGE_INTEGER counter{};
  QueryPerformanceCounter(&counter);
  const int64_t ticks = counter.QuadPart;
  return ticks / frequency * kNanosecondsPerSecond +
         ticks % frequency * kNanosecondsPerSecond / frequency;
}

}  // namespace

int GetCpuSpeed() {
  LARGE_INTEGER frequency{};
  if (!QueryPerformanceFrequency(&frequency) || frequency.QuadPart <= 0) return 0;
  const RaisedThreadPriority raised;
  return MeasureCpuSpeed([&] { return CounterNanoseconds(frequency.QuadPart); },
                         [] { return static_cast<uint64_t>(__rdtsc()); });
}

}  // namespace vrh
