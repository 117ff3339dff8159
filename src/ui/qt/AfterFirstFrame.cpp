/*
 * Reads the environment switch for ending after the first frame, and runs a callback once after a
 * window's first paint, deferred until control is back in the event loop.
 */
#include "ui/qt/AfterFirstFrame.h"

#include <QEvent>
#include <QTimer>

namespace vrh::ui {

bool ExitAfterFirstFrameRequested() {
  return qEnvironmentVariable(kExitAfterFirstFrameVariable) == QStringLiteral("1");
}

AfterFirstFrame::AfterFirstFrame(QWidget& window, std::function<void()> call)
    : QObject(&window), m_call(std::move(call)) {
  window.installEventFilter(this);
}

bool AfterFirstFrame::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Paint && !m_painted) {
    m_painted = true;
    // m_painted stops later paints from queueing the call again; the timer's context is this, so a
    // pending call is dropped if the filter is destroyed first.
    QTimer::singleShot(0, this, [this] { m_call(); });
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace vrh::ui
