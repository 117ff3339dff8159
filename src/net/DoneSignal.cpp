/*
 * Fire sets the flag and runs any registered wake while holding the mutex, so building or
 * destroying a Wake never races it. WaitFor blocks on the condition variable.
 */
#include "net/DoneSignal.h"

#include <utility>

namespace vrh {

DoneSignal::Wake::Wake(DoneSignal& signal, std::function<void()> wake) : m_signal(signal) {
  const std::lock_guard lock(m_signal.m_mutex);
  if (m_signal.IsFired()) {
    wake();
  } else {
    m_signal.m_wake = std::move(wake);
  }
}

DoneSignal::Wake::~Wake() {
  const std::lock_guard lock(m_signal.m_mutex);
  m_signal.m_wake = nullptr;
}

void DoneSignal::Fire() {
  {
    const std::lock_guard lock(m_mutex);
    m_fired.store(true, std::memory_order_release);
    // This runs under the lock, which is why wake must not block: a Wake being destroyed waits on
    // this mutex.
    if (m_wake) m_wake();
  }
  m_changed.notify_all();
}

bool DoneSignal::WaitFor(std::chrono::milliseconds duration) {
  std::unique_lock lock(m_mutex);
  return m_changed.wait_for(lock, duration, [this] { return IsFired(); });
}

}  // namespace vrh
