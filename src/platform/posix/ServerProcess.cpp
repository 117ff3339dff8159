/*
 * Raises the soft open-file limit to the hard one and blocks SIGPIPE in the calling thread, so
 * writes to a closed socket fail with EPIPE instead of ending the process.
 */
#include "platform/ServerProcess.h"

#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>

namespace vrh {

uint64_t RaiseOpenFileLimit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return 0;
  if (limit.rlim_cur < limit.rlim_max) {
    rlimit raised = limit;
    raised.rlim_cur = limit.rlim_max;
    if (setrlimit(RLIMIT_NOFILE, &raised) == 0) limit = raised;
  }
  // Returns the limit now in force, or 0 when it cannot be read.
  return static_cast<uint64_t>(limit.rlim_cur);
}

void BlockBrokenPipeSignal() {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
}

}  // namespace vrh
