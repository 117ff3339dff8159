/*
 * A skin widget that decodes its JPEG lazily and turns Qt's mouse events into signals carrying
 * itself as sender. LoadPicture runs from SetPictureFile when already visible, or from showEvent.
 * Clearing m_file makes every later call do nothing.
 */
#include "ui/qt/SkinImage.h"

#include <QMouseEvent>
#include <QPainter>

#include <utility>

#include "ui/qt/JpegLoader.h"

namespace vrh::ui {

SkinImage::SkinImage(const QRect& area, QWidget* parent) : QWidget(parent) {
  setGeometry(area);
  setMouseTracking(true);
}

void SkinImage::SetPictureFile(std::filesystem::path file) {
  m_file = std::move(file);
  if (isVisible()) LoadPicture();
}

void SkinImage::LoadPicture() {
  if (m_file.empty()) return;
  m_picture = JpegLoader::Load(m_file);
  // Cleared even when decoding fails, so a bad file is read only once. After that the area shows
  // m_fill or stays transparent.
  m_file.clear();
  update();
}

void SkinImage::showEvent(QShowEvent* event) {
  LoadPicture();
  QWidget::showEvent(event);
}

void SkinImage::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (!m_picture.isNull()) {
    painter.drawImage(0, 0, m_picture);
  } else if (m_fill.isValid()) {
    painter.fillRect(rect(), m_fill);
  }
}

void SkinImage::mouseMoveEvent(QMouseEvent*) {
  emit MouseMoved(this);
}

void SkinImage::mousePressEvent(QMouseEvent* event) {
  m_pressed = event->button() == Qt::LeftButton;
}

void SkinImage::mouseReleaseEvent(QMouseEvent* event) {
  // A click needs a left press and a left release inside the widget; releasing after dragging out
  // gives no click.
  const bool click = m_pressed && event->button() == Qt::LeftButton &&
                     rect().contains(event->position().toPoint());
  m_pressed = false;
  if (click) emit Clicked(this);
}

void SkinImage::enterEvent(QEnterEvent*) {
  emit Entered(this);
}

void SkinImage::leaveEvent(QEvent*) {
  emit Left(this);
}

}  // namespace vrh::ui
