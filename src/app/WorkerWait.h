#pragma once

#include <chrono>

#include "app/DownloadDisplay.h"
#include "app/EventPump.h"
#include "net/Transfer.h"
#include "net/Worker.h"

namespace vrh {

// How often a wait redraws the progress while its worker runs.
inline constexpr std::chrono::milliseconds kWorkerPoll{100};

// Starts the worker on a thread of its own and lets the window handle its events until the
// worker is done, so a slow or silent server never freezes the window, and returns as soon as
// it is. The thread has ended when this returns; the caller destroys the worker before it reads
// the results.
void EventWait(Worker& worker, EventPump& pump);

// Starts the worker on a thread of its own and, until it is done, shows its progress every
// kWorkerPoll while the window handles its events; returns as soon as the worker is done. The
// thread has ended when this returns.
void ProgressWait(Worker& worker, const TransferProgress& progress, DownloadDisplay& display,
                  NegativeTotal negative, EventPump& pump);

}  // namespace vrh
