#pragma once

#include <QImage>
#include <QString>

namespace vrh::art {

// The smaller pictures: the status panel the help and progress texts are written on, the two
// progress bar pictures and the error-report window's buttons.
class Panels {
 public:
  static constexpr QSize kStatusSize{410, 135};
  static constexpr QSize kBarSize{300, 22};
  // Where the progress bar lies on the status panel.
  static constexpr QPoint kBarOnStatus{55, 110};

  static QImage Status();
  static QImage Bar(bool full);
  static QImage ReportButton(QSize size, const QString& caption, bool lit);

 private:
  static void PaintStatusFrame(QPainter& painter);
  static void PaintCorner(QPainter& painter, QPointF corner, QPointF inward);
  static void PaintDivider(QPainter& painter, double y);
};

}  // namespace vrh::art
