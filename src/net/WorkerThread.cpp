/*
 * Starts Worker::Run on a new thread; RunWorkerToEnd joins a temporary one before returning.
 */
#include "net/WorkerThread.h"

namespace vrh {

WorkerThread::WorkerThread(Worker& worker) : m_thread(&Worker::Run, &worker) {}

void WorkerThread::Join() {
  if (m_thread.joinable()) m_thread.join();
}

void RunWorkerToEnd(Worker& worker) {
  WorkerThread(worker).Join();
}

}  // namespace vrh
