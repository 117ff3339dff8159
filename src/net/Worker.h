#pragma once

#include <exception>
#include <string>

#include "core/LauncherState.h"
#include "net/DoneSignal.h"
#include "net/Transfer.h"

namespace vrh {

class WorkerThread;

// One network exchange, run on a thread of its own by a WorkerThread. The creator constructs the
// worker (nothing runs yet), sets its public fields, starts a WorkerThread on it, waits for
// Done() to fire, and ends the thread before the worker. Execute runs inside one catch-all: any
// exception sets state.UpdateFailed (which a worker never clears); a refused file (a
// SignatureError or a RefusedFileError) also leaves its text in state.RefusedDownload. Results
// go into the LauncherState before Done() fires, so once IsDone() returns true the creator may
// read them.
//
//   CPingThread ping(state, host, port);
//   WorkerThread thread(ping);  // declared after the worker: joined before it goes
//   while (!ping.Done().WaitFor(kPoll)) ...
class Worker {
 public:
  virtual ~Worker() = default;
  Worker(const Worker&) = delete;
  Worker& operator=(const Worker&) = delete;

  bool IsDone() const { return m_done.IsFired(); }
  // Fires once the results are in place, so a wait can end at that moment.
  DoneSignal& Done() { return m_done; }
  // After IsDone: why the exchange failed, empty when it succeeded.
  const std::string& FailureText() const { return m_failure; }

  // Set before the thread starts; the defaults are the production values.
  Timeouts timeouts;

 protected:
  explicit Worker(LauncherState& state) : m_state(state) {}

  // The whole exchange; throws on any failure.
  virtual void Execute() = 0;
  // The transfer settings of this worker: its time-outs, the deployment's body limit and rate
  // floor, the program directory for large bodies, and the launcher's closing as its stop.
  TransferOptions MakeTransferOptions(TransferProgress* progress = nullptr) const;

  LauncherState& m_state;

 private:
  friend class WorkerThread;

  // Execute inside the catch-all, then done. Once per worker, on its WorkerThread.
  void Run();
  // Records a refused file's failure.
  void Refused(const std::exception& error);

  DoneSignal m_done;
  std::string m_failure;
};

}  // namespace vrh
