/*
 * Emits Clicked on a left-button release inside the label, and Entered and Left as the pointer
 * crosses it.
 */
#include "ui/qt/SkinLabel.h"

#include <QMouseEvent>

namespace vrh::ui {

void SkinLabel::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
    emit Clicked();
  }
}

void SkinLabel::enterEvent(QEnterEvent*) { emit Entered(); }

void SkinLabel::leaveEvent(QEvent*) { emit Left(); }

}  // namespace vrh::ui
