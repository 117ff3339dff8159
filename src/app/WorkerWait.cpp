/*
 * Both waits start the worker on a WorkerThread held until they return. Each round handles pending
 * window events, then waits up to kWorkerPoll on the worker's done signal before checking IsDone
 * again.
 */
#include "app/WorkerWait.h"

#include "net/WorkerThread.h"

namespace vrh {

void EventWait(Worker& worker, EventPump& pump) {
  const WorkerThread thread(worker);
  while (!worker.IsDone()) {
    pump.ProcessPendingEvents();
    pump.WaitUntilDone(kWorkerPoll, worker.Done());
  }
}

void ProgressWait(Worker& worker, const TransferProgress& progress, DownloadDisplay& display,
                  NegativeTotal negative, EventPump& pump) {
  const WorkerThread thread(worker);
  while (!worker.IsDone()) {
    // Relaxed loads are enough here because the counts only feed the display.
    display.ShowDownloadProgress(progress.BytesReceived.load(std::memory_order_relaxed),
                                 progress.BytesTotal.load(std::memory_order_relaxed), negative);
    pump.ProcessPendingEvents();
    pump.WaitUntilDone(kWorkerPoll, worker.Done());
  }
}

}  // namespace vrh
