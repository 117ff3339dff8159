#pragma once

#include <functional>

#include "app/ButtonRouting.h"
#include "app/LauncherButton.h"

namespace vrh {

class Launcher;
class MessageBoxes;

// The main window's handlers: its button clicks and its timers. A handler that waits (for the
// network, a command or a modal window) lets the window handle its events meanwhile, so another
// handler can start inside it; these are the rules for that.
class WindowHandlers {
 public:
  // Clicks act on launcher through targets; what leaves a handler is shown through boxes, which
  // stay usable after a close was asked for.
  WindowHandlers(Launcher& launcher, ButtonTargets& targets, MessageBoxes& boxes);

  // Runs handler. An exception leaving it is shown as a message instead of going further, except
  // LauncherClosing, which only ends it: the close that asked for it follows.
  void Run(const std::function<void()>& handler);
  // A click on the button, carried out by its route in a handler of its own, unless it comes
  // while another handler runs and does not count then (TakenWhileBusy: Play Game), when it is
  // ignored.
  void Click(LauncherButton button);
  // Whether a handler runs now.
  bool Running() const { return m_running > 0; }

 private:
  Launcher& m_launcher;
  ButtonTargets& m_targets;
  MessageBoxes& m_boxes;
  int m_running = 0;
};

}  // namespace vrh
