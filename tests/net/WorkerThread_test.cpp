#include "net/WorkerThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>

namespace vrh {
namespace {

// Holds its exchange until released, then writes into a member of its own class.
class HeldWorker final : public Worker {
 public:
  explicit HeldWorker(LauncherState& state) : Worker(state) {}

  std::atomic<bool> release{false};
  std::string result;
  bool fail = false;

 protected:
  void Execute() override {
    while (!release.load()) std::this_thread::yield();
    if (fail) throw std::runtime_error("refused");
    result = "written";
  }
};

// The owner's thread ends before the worker does, though the worker class never joins.
TEST(WorkerThreadTest, EndsTheExchangeBeforeItGoes) {
  LauncherState state;
  HeldWorker worker(state);
  {
    const WorkerThread thread(worker);
    EXPECT_FALSE(worker.IsDone());
    worker.release = true;
  }
  EXPECT_TRUE(worker.IsDone());
  EXPECT_EQ(worker.result, "written");
  EXPECT_FALSE(worker.Failed());
}

TEST(WorkerThreadTest, AFailedExchangeSaysWhyAndSetsUpdateFailedOnceRecorded) {
  LauncherState state;
  HeldWorker worker(state);
  worker.fail = true;
  worker.release = true;
  RunWorkerToEnd(worker);
  EXPECT_TRUE(worker.IsDone());
  EXPECT_TRUE(worker.Failed());
  EXPECT_EQ(worker.FailureText(), "refused");
  EXPECT_FALSE(state.UpdateFailed);
  worker.RecordOutcome(state);
  EXPECT_TRUE(state.UpdateFailed);
  EXPECT_EQ(state.RefusedDownload, "");
}

}  // namespace
}  // namespace vrh
