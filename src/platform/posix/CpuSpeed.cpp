#include "platform/CpuSpeed.h"

#include <sys/resource.h>
#include <time.h>
#include <unistd.h>
#include <x86intrin.h>

#include <cerrno>

namespace vrh {
namespace {

// How far the nice value goes down (priority up) while measuring.
constexpr int kPriorityRaise = 2;

// Raises the calling thread's priority for its lifetime when the system allows it (lowering
// the nice value needs a privilege); restores the previous value afterwards.
class RaisedThreadPriority {
 public:
  RaisedThreadPriority() : m_thread(static_cast<id_t>(gettid())) {
    errno = 0;
    m_previous = getpriority(PRIO_PROCESS, m_thread);
    m_raised = errno == 0 && setpriority(PRIO_PROCESS, m_thread, m_previous - kPriorityRaise) == 0;
  }
  ~RaisedThreadPriority() {
    if (m_raised) setpriority(PRIO_PROCESS, m_thread, m_previous);
  }
  RaisedThreadPriority(const RaisedThreadPriority&) = delete;
  RaisedThreadPriority& operator=(const RaisedThreadPriority&) = delete;

 private:
  id_t m_thread;
  int m_previous = 0;
  bool m_raised = false;
};

int64_t MonotonicNanoseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
}

}  // namespace

int GetCpuSpeed() {
  const RaisedThreadPriority raised;
  return MeasureCpuSpeed(MonotonicNanoseconds, [] { return static_cast<uint64_t>(__rdtsc()); });
}

}  // namespace vrh
