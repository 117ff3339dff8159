#pragma once

#include <QImage>
#include <QWidget>

#include <filesystem>

namespace vrh::ui {

// A picture of the skinned window, or a transparent click area when it holds none. It reports
// the pointer's moves, its entering and leaving, and clicks (a press and release inside it).
class SkinImage : public QWidget {
  Q_OBJECT

 public:
  SkinImage(const QRect& area, QWidget* parent);

  // The JPEG picture in this file (JpegLoader), decoded once the image is first shown: the
  // first frame waits only for the pictures it shows.
  void SetPictureFile(std::filesystem::path file);
  // Drawn where the picture is missing; none leaves the area transparent.
  void SetFill(const QColor& fill) { m_fill = fill; }

 signals:
  void MouseMoved(SkinImage* sender);
  void Clicked(SkinImage* sender);
  void Entered(SkinImage* sender);
  void Left(SkinImage* sender);

 protected:
  void showEvent(QShowEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  void LoadPicture();

  // Until the picture is decoded.
  std::filesystem::path m_file;
  QImage m_picture;
  QColor m_fill;
  bool m_pressed = false;
};

}  // namespace vrh::ui
