#pragma once

#include <QLabel>

namespace vrh::ui {

// A transparent text label of the skinned window that reports the pointer entering and leaving
// it and clicks on it.
class SkinLabel : public QLabel {
  Q_OBJECT

 public:
  using QLabel::QLabel;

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
