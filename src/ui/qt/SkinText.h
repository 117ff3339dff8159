#pragma once

#include <QLabel>

namespace vrh::ui {

// A transparent text label of the skinned window. One sized by its text takes its size when it
// is first shown, not when it is made: measuring text starts the system's font configuration,
// which the first frame, showing no such label, need not wait for.
class SkinText : public QLabel {
  Q_OBJECT

 public:
  SkinText(const QString& text, bool sizedByText, QWidget* parent)
      : QLabel(text, parent), m_sizedByText(sizedByText) {}

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  bool m_sizedByText;
};

}  // namespace vrh::ui
