#include "app/WorkerWait.h"

namespace vrh {

void QuietWait(Worker& worker, LauncherView& view) {
  worker.start();
  while (!worker.IsDone()) view.Sleep(kWorkerPoll);
}

void ProgressWait(Worker& worker, const TransferProgress& progress, LauncherView& view) {
  worker.start();
  while (!worker.IsDone()) {
    view.ShowDownloadProgress(progress.BytesReceived.load(std::memory_order_relaxed),
                              progress.BytesTotal.load(std::memory_order_relaxed));
    view.ProcessPendingEvents();
    view.Sleep(kWorkerPoll);
  }
}

}  // namespace vrh
