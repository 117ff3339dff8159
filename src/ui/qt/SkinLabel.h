#pragma once

#include "ui/qt/SkinText.h"

namespace vrh::ui {

// A text label of the skinned window that reports the pointer entering and leaving it and
// clicks on it.
class SkinLabel : public SkinText {
  Q_OBJECT

 public:
  using SkinText::SkinText;

 signals:
  void Clicked();
  void Entered();
  void Left();

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
};

}  // namespace vrh::ui
