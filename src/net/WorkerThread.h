#pragma once

#include <thread>

#include "net/Worker.h"

namespace vrh {

// The thread that runs one worker's exchange, started on construction (the worker's resume)
// and joined on destruction. Its owner declares it after the worker, so the thread has ended
// before any part of the worker is destroyed; no worker class joins in its own destructor.
class WorkerThread {
 public:
  explicit WorkerThread(Worker& worker);
  ~WorkerThread() { Join(); }
  WorkerThread(const WorkerThread&) = delete;
  WorkerThread& operator=(const WorkerThread&) = delete;

  // Blocks until the exchange has ended.
  void Join();

 private:
  std::thread m_thread;
};

// Runs the worker on a thread of its own and returns when it is done (the command line and
// tests; the launcher waits on Worker::Done while its window lives).
void RunWorkerToEnd(Worker& worker);

}  // namespace vrh
