#include "platform/TerminationRequest.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace vrh {
namespace {

// The pipe's write end, for the handler; a self-pipe is the one thing a handler may safely use.
volatile sig_atomic_t g_writeFd = -1;

void OnTerminate(int) {
  const char byte = 1;
  // A full pipe already holds a request; nothing is lost by a failed write.
  [[maybe_unused]] const ssize_t ignored = write(g_writeFd, &byte, 1);
}

int Install() {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return -1;
  g_writeFd = fds[1];
  struct sigaction action {};
  action.sa_handler = OnTerminate;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  if (sigaction(SIGTERM, &action, nullptr) != 0 || sigaction(SIGINT, &action, nullptr) != 0) {
    return -1;
  }
  return fds[0];
}

}  // namespace

int TerminationRequestFd() {
  static const int fd = Install();
  return fd;
}

}  // namespace vrh
