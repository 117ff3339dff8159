#pragma once

#include <cstdint>

namespace vrh {

// What a process serving many network clients needs from the system.

// Raises this process's limit of open file descriptors to the highest the system allows it
// and returns the limit now in force (unchanged when it cannot be raised). A server holding
// thousands of connections needs more than the usual 1024.
uint64_t RaiseOpenFileLimit();

// Keeps a write to a connection its peer has closed from ending the process with SIGPIPE, for
// writes made on the calling thread (sendfile has no flag for that); the write fails with
// EPIPE instead. Threads started by the caller afterwards inherit it.
void BlockBrokenPipeSignal();

}  // namespace vrh
