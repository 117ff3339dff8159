/*
 * Runs the main window's handlers under a nesting counter and turns what escapes a handler into a
 * message.
 */
#include "app/WindowHandlers.h"

#include <exception>

#include "app/ClosingGuard.h"
#include "app/MessageBoxes.h"

namespace vrh {

WindowHandlers::WindowHandlers(Launcher& launcher, ButtonTargets& targets, MessageBoxes& boxes)
    : m_launcher(launcher), m_targets(targets), m_boxes(boxes) {}

void WindowHandlers::Run(const std::function<void()>& handler) {
  ++m_running;
  try {
    handler();
  } catch (const LauncherClosing&) {
    // The close that ended it goes on once no handler runs.
  } catch (const std::exception& error) {
    m_boxes.ShowMessage(error.what());
  }
  --m_running;
}

void WindowHandlers::Click(LauncherButton button) {
  // A click that arrives while a handler waits inside its own event loop is dropped unless its
  // button is taken while busy.
  if (Running() && !TakenWhileBusy(button)) return;
  Run([this, button] { ButtonClick(m_launcher, m_targets, button); });
}

}  // namespace vrh
