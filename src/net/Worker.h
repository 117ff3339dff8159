#pragma once

#include <atomic>
#include <string>
#include <thread>

#include "core/LauncherState.h"
#include "net/Transfer.h"

namespace vrh {

// One network exchange on a thread of its own. The creator constructs the worker (nothing runs
// yet), sets its public fields, calls start() once, polls IsDone(), and destroys it, which waits
// for the thread. Execute runs inside one catch-all: any exception sets state.UpdateFailed
// (which a worker never clears); a refused signature also leaves its text in
// state.SignatureFailure. Results go into the LauncherState before done is published,
// so once IsDone() returns true the creator may read them.
//
//   CPingThread ping(state, host, port);
//   ping.start();
//   ping.waitUntilDone();  // or poll IsDone()
//
// A final worker class calls Join() first in its destructor, so that the thread never runs on
// a half-destroyed object.
class Worker {
 public:
  virtual ~Worker();
  Worker(const Worker&) = delete;
  Worker& operator=(const Worker&) = delete;

  // Runs Execute on a new thread. Once per worker.
  void start();
  bool IsDone() const { return m_done.load(std::memory_order_acquire); }
  // Blocks until Execute has ended (command line and tests; the launcher polls IsDone).
  void waitUntilDone() { Join(); }
  // After IsDone: why the exchange failed, empty when it succeeded.
  const std::string& failureText() const { return m_failure; }

  // Set before start(); the defaults are the production values.
  Timeouts timeouts;

 protected:
  explicit Worker(LauncherState& state) : m_state(state) {}

  // The whole exchange; throws on any failure.
  virtual void Execute() = 0;
  void Join();
  // The transfer settings of this worker: its time-outs, the deployment's body limit and rate
  // floor, and the program directory for large bodies.
  TransferOptions transferOptions(TransferProgress* progress = nullptr) const;

  LauncherState& m_state;

 private:
  void Run();

  std::thread m_thread;
  std::atomic<bool> m_done{false};
  std::string m_failure;
};

}  // namespace vrh
