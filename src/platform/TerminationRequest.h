#pragma once

namespace vrh {

// A descriptor that becomes readable when the process is asked to end (SIGTERM or SIGINT, as a
// desktop session's logout or Ctrl-C sends), so that a program with an event loop can close its
// window and end the usual way. The first call installs the handlers; -1 when they cannot be.
int TerminationRequestFd();

}  // namespace vrh
