#pragma once

#include <chrono>
#include <stop_token>

#include "net/DoneSignal.h"
#include "platform/CommandWait.h"

namespace vrh {

// How the launcher's behaviour lets the window live while it waits.
class EventPump {
 public:
  virtual ~EventPump() = default;

  // Lets the window repaint and handle the player's input that is waiting.
  virtual void ProcessPendingEvents() = 0;
  // Waits through the view's clock without handling the player's input.
  virtual void Sleep(std::chrono::milliseconds duration) = 0;
  // Lets the window live (as ProcessPendingEvents does, all through the wait) for up to limit,
  // and returns as soon as done fires: the wait for a worker between two redraws.
  virtual void WaitUntilDone(std::chrono::milliseconds limit, DoneSignal& done) = 0;
  // Asked for once the launcher is to close (Launcher::RequestClose): what a wait waits for
  // stops then. None where nothing can ask for it.
  virtual std::stop_token Closing() const { return {}; }
};

// The wait for a console command of at most timeLimit, during which pump lets the window live;
// the command stops when the launcher is asked to close.
inline CommandWait WhileRunning(EventPump& pump, std::chrono::milliseconds timeLimit) {
  return {timeLimit, [&pump] { pump.ProcessPendingEvents(); }, pump.Closing()};
}

}  // namespace vrh
