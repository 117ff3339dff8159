#include "app/WorkerWait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "app/FakeView.h"

namespace vrh {
namespace {

using namespace std::chrono_literals;

// Holds its exchange until released.
class HeldWorker final : public Worker, public TransferProgress {
 public:
  explicit HeldWorker(LauncherState& state) : Worker(state) {}
  std::atomic<bool> release{false};

 protected:
  void Execute() override {
    while (!release.load()) std::this_thread::yield();
  }
};

// Releases the worker at the first pending events and records each wait: whether the worker's
// end cut it short. A wait that is not woken lasts an hour, so a missed wake-up shows as a hang.
class RecordingPump final : public EventPump {
 public:
  explicit RecordingPump(HeldWorker& worker) : m_worker(worker) {}

  void ProcessPendingEvents() override {
    ++pendingEvents;
    m_worker.release = true;
  }
  void Sleep(std::chrono::milliseconds) override { ADD_FAILURE() << "slept"; }
  void WaitUntilDone(std::chrono::milliseconds limit, DoneSignal& done) override {
    limits.push_back(limit);
    wokenEarly.push_back(done.WaitFor(1h));
  }

  int pendingEvents = 0;
  std::vector<std::chrono::milliseconds> limits;
  std::vector<bool> wokenEarly;

 private:
  HeldWorker& m_worker;
};

TEST(WorkerWaitTest, AWaitReturnsWhenTheWorkerEndsNotAtTheNextPoll) {
  LauncherState state;
  HeldWorker worker(state);
  RecordingPump pump(worker);
  EventWait(worker, pump);
  EXPECT_TRUE(worker.IsDone());
  EXPECT_EQ(pump.pendingEvents, 1);
  EXPECT_EQ(pump.limits, std::vector{kWorkerPoll});
  EXPECT_EQ(pump.wokenEarly, std::vector{true});
}

TEST(WorkerWaitTest, AProgressWaitDrawsTheProgressThenReturnsWhenTheWorkerEnds) {
  LauncherState state;
  HeldWorker worker(state);
  worker.SetTotal(300);
  worker.SetReceived(150);
  RecordingPump pump(worker);
  test::FakeView view;
  DownloadDisplay display(view, pump);
  ProgressWait(worker, worker, display, NegativeTotal::kAsIs, pump);
  EXPECT_EQ(view.progressCalls, 1);
  EXPECT_EQ(pump.limits, std::vector{kWorkerPoll});
  EXPECT_EQ(pump.wokenEarly, std::vector{true});
}

}  // namespace
}  // namespace vrh
