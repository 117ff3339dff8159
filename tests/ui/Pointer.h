#pragma once

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>

namespace vrh::ui::test {

// The pointer moving to a point of the window, delivered to whatever lies on top there, as a
// real pointer's move would be. False when nothing lies there.
inline bool MovePointer(QWidget& window, QPoint point) {
  QWidget* target = window.childAt(point);
  if (target == nullptr) return false;
  const QPointF local = target->mapFrom(&window, QPointF(point));
  QMouseEvent move(QEvent::MouseMove, local, target->mapToGlobal(local), Qt::NoButton, Qt::NoButton,
                   Qt::NoModifier);
  QCoreApplication::sendEvent(target, &move);
  return true;
}

// A left click at a point of the window, delivered to whatever lies on top there. False when
// nothing lies there.
inline bool ClickPointer(QWidget& window, QPoint point) {
  QWidget* target = window.childAt(point);
  if (target == nullptr) return false;
  const QPointF local = target->mapFrom(&window, QPointF(point));
  for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    QMouseEvent event(type, local, target->mapToGlobal(local), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(target, &event);
  }
  return true;
}

}  // namespace vrh::ui::test
