#pragma once

#include <exception>
#include <string>

#include "core/LauncherState.h"
#include "net/DoneSignal.h"
#include "net/Transfer.h"

namespace vrh {

class WorkerThread;

// One network exchange, run on a thread of its own by a WorkerThread. The creator constructs the
// worker with its request (nothing runs yet), starts a WorkerThread on it, waits for Done() to
// fire and ends the thread; then it takes the worker's result from the worker's own accessors
// and its outcome into the launcher's values (RecordOutcome). Execute runs inside one catch-all:
// any exception is the worker's failure, and a refused file (a SignatureError or a
// RefusedFileError) is marked as refused. A worker only reads the LauncherState (the deployment,
// the paths, the launcher's closing) and writes nothing outside itself; its results are in
// place before Done() fires, so once IsDone() returns true the creator may read them.
//
//   CPingThread ping(state, host, port);
//   {
//     WorkerThread thread(ping);
//     while (!ping.Done().WaitFor(kPoll)) ...
//   }
//   ping.RecordOutcome(state);
//   if (!ping.Failed()) state.ExternalAddress = ping.ExternalAddress();
class Worker {
 public:
  virtual ~Worker() = default;
  Worker(const Worker&) = delete;
  Worker& operator=(const Worker&) = delete;

  bool IsDone() const { return m_done.IsFired(); }
  // Fires once the results are in place, so a wait can end at that moment.
  DoneSignal& Done() { return m_done; }
  // After IsDone: whether the exchange failed, and why (empty when it succeeded).
  bool Failed() const { return m_failed; }
  const std::string& FailureText() const { return m_failure; }
  // After IsDone: whether a file that arrived was refused (its signature, a damaged package, a
  // name it may not carry, a launcher that is not newer); FailureText says why.
  bool Refused() const { return m_refused; }
  // After IsDone, on the creator's thread: a failure sets state.UpdateFailed (never cleared
  // here), a refusal leaves its text in state.RefusedDownload.
  void RecordOutcome(LauncherState& state) const;

  // Set before the thread starts; the defaults are the production values.
  Timeouts timeouts;

 protected:
  explicit Worker(const LauncherState& state) : m_state(state) {}

  // The whole exchange; throws on any failure.
  virtual void Execute() = 0;
  // The transfer settings of this worker: its time-outs, the deployment's body limit and rate
  // floor, the program directory for large bodies, and the launcher's closing as its stop.
  TransferOptions MakeTransferOptions(TransferProgress* progress = nullptr) const;

  const LauncherState& m_state;

 private:
  friend class WorkerThread;

  // Execute inside the catch-all, then done. Once per worker, on its WorkerThread.
  void Run();
  void Fail(std::string text);

  DoneSignal m_done;
  bool m_failed = false;
  bool m_refused = false;
  std::string m_failure;
};

}  // namespace vrh
