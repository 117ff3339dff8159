/*
 * Checks that a wait on a DoneSignal returns once another thread fires it, and that a Wake's
 * callback runs once when the signal fires, runs at once if it has already fired, and never runs
 * after the Wake is destroyed.
 */
#include "net/DoneSignal.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace vrh {
namespace {

using namespace std::chrono_literals;

// Far longer than any run of these tests: a wait that lasts it has missed the signal.
constexpr std::chrono::milliseconds kNever = 1h;

TEST(DoneSignalTest, AWaitEndsWhenAnotherThreadFires) {
  DoneSignal signal;
  EXPECT_FALSE(signal.WaitFor(0ms));
  std::thread firing([&signal] { signal.Fire(); });
  EXPECT_TRUE(signal.WaitFor(kNever));
  firing.join();
  EXPECT_TRUE(signal.IsFired());
}

TEST(DoneSignalTest, AWakeIsCalledOnceWhenItFiresOrAtOnceWhenItHasFired) {
  DoneSignal signal;
  std::atomic<int> wakes = 0;
  {
    const DoneSignal::Wake wake(signal, [&wakes] { ++wakes; });
    EXPECT_EQ(wakes, 0);
    // Joining before the check shows that the callback ran inside Fire on the firing thread.
    std::thread([&signal] { signal.Fire(); }).join();
    EXPECT_EQ(wakes, 1);
  }
  // The signal has already fired, so constructing this Wake calls it immediately, bringing the
  // count to 2.
  const DoneSignal::Wake late(signal, [&wakes] { ++wakes; });
  EXPECT_EQ(wakes, 2);
}

TEST(DoneSignalTest, AWakeThatIsGoneIsNotCalled) {
  DoneSignal signal;
  int wakes = 0;
  {
    const DoneSignal::Wake wake(signal, [&wakes] { ++wakes; });
  }
  signal.Fire();
  EXPECT_EQ(wakes, 0);
}

}  // namespace
}  // namespace vrh
