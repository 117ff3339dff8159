/*
 * A text-sized label is fitted to its caption on each show, then shown.
 */
#include "ui/qt/SkinText.h"

namespace vrh::ui {

void SkinText::showEvent(QShowEvent* event) {
  if (m_sizedByText) adjustSize();
  QLabel::showEvent(event);
}

}  // namespace vrh::ui
