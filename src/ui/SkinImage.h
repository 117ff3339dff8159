#pragma once

#include <QImage>
#include <QWidget>

namespace vrh::ui {

// A picture of the skinned window, or a transparent click area when it holds none. It reports
// the pointer's moves, its entering and leaving, and clicks (a press and release inside it).
class SkinImage : public QWidget {
  Q_OBJECT

 public:
  SkinImage(const QRect& area, QWidget* parent);

  void SetPicture(const QImage& picture);
  // Drawn where the picture is missing; none leaves the area transparent.
  void SetFill(const QColor& fill) { m_fill = fill; }
  bool HasPicture() const { return !m_picture.isNull(); }

 signals:
  void MouseMoved(SkinImage* sender);
  void Clicked(SkinImage* sender);
  void Entered(SkinImage* sender);
  void Left(SkinImage* sender);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  QImage m_picture;
  QColor m_fill;
  bool m_pressed = false;
};

}  // namespace vrh::ui
