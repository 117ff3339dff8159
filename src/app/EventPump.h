#pragma once

#include <chrono>

namespace vrh {

// How the launcher's behaviour lets the window live while it waits.
class EventPump {
 public:
  virtual ~EventPump() = default;

  // Lets the window repaint and handle the player's input that is waiting.
  virtual void ProcessPendingEvents() = 0;
  // Waits through the view's clock without handling the player's input.
  virtual void Sleep(std::chrono::milliseconds duration) = 0;
};

}  // namespace vrh
