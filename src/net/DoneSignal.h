#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

namespace vrh {

// Fired once, by a worker's thread when its exchange has ended; lets a waiting thread return at
// that moment instead of at its next poll. A waiter blocks in WaitFor, or (an event loop that
// must keep running) registers a Wake that the firing thread calls.
class DoneSignal {
 public:
  // Calls wake on the firing thread when the signal fires, or at once on this thread when it
  // has fired already; never after the Wake is gone. One Wake at a time per signal. wake must
  // not block: it hands the news to the waiting thread (a queued call, a flag).
  class Wake {
   public:
    Wake(DoneSignal& signal, std::function<void()> wake);
    ~Wake();
    Wake(const Wake&) = delete;
    Wake& operator=(const Wake&) = delete;

   private:
    DoneSignal& m_signal;
  };

  void Fire();
  bool IsFired() const { return m_fired.load(std::memory_order_acquire); }
  // Blocks until the signal fires or the duration has passed; true when it fired.
  bool WaitFor(std::chrono::milliseconds duration);

 private:
  std::atomic<bool> m_fired{false};
  std::mutex m_mutex;
  std::condition_variable m_changed;
  std::function<void()> m_wake;
};

}  // namespace vrh
