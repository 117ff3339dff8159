/*
 * Ends the program after the window's first frame: an event filter on the window waits for its
 * first paint and then defers the exit call to the event loop.
 */
#include "ui/FirstFrameExit.h"

#include <QEvent>
#include <QTimer>

namespace vrh::ui {

bool ExitAfterFirstFrameRequested() {
  // Only the exact value "1" counts; "true" or "01" do not.
  return qEnvironmentVariable(kExitAfterFirstFrameVariable) == QStringLiteral("1");
}

// Parenting to the window deletes the filter together with the window.
FirstFrameExit::FirstFrameExit(QWidget& window, std::function<void()> exit)
    : QObject(&window), m_exit(std::move(exit)) {
  window.installEventFilter(this);
}

bool FirstFrameExit::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Paint && !m_painted) {
    m_painted = true;
    // m_painted limits this to one call. The zero-time timer lets the paint finish before exit
    // runs.
    QTimer::singleShot(0, this, [this] { m_exit(); });
  }
  // The base filter returns false, so the paint still reaches the window.
  return QObject::eventFilter(watched, event);
}

}  // namespace vrh::ui
