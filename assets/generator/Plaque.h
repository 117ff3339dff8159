#pragma once

#include <QImage>
#include <QPainter>
#include <QRectF>
#include <QString>

namespace vrh::art {

// A button face drawn into the main window's art, at rest or lit as under the mouse.
class Plaque {
 public:
  enum class Kind {
    kMenu,    // dark slate in a bronze rim, gold letters
    kPlay,    // crimson enamel in a heavy bronze frame
    kExit,    // riveted iron
    kReport,  // a small slate button filling its whole picture, sans-serif letters
  };

  Plaque(Kind kind, QRectF face, QString caption)
      : m_kind(kind), m_face(face), m_caption(std::move(caption)) {}

  // Paints onto a canvas the size of the window (the glows need room around the face).
  void Paint(QPainter& painter, bool lit) const;

 private:
  QPainterPath Outline() const;
  QFont CaptionFont() const;
  bool HasRoomForRivets() const;
  double RivetInset() const;
  void PaintShadow(QPainter& painter) const;
  void PaintHalo(QPainter& painter) const;
  void PaintBody(QPainter& painter, bool lit) const;
  void PaintRim(QPainter& painter, bool lit) const;
  void PaintRivets(QPainter& painter) const;
  void PaintCaption(QPainter& painter, bool lit) const;

  Kind m_kind;
  QRectF m_face;
  QString m_caption;
};

}  // namespace vrh::art
