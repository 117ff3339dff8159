#pragma once

#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace vrh::art {

// The main window's scenery without its buttons and title: a dusk sky over mountains and a
// distant castle, seen from a rampart whose stepped tower wall holds the menu on the left and
// whose parapet carries Play Game and Exit at the bottom.
class Backdrop {
 public:
  static constexpr int kWidth = 600;
  static constexpr int kHeight = 450;
  static constexpr int kParapetTop = 352;
  static constexpr int kCourse = 19;
  static constexpr int kTorchX = 392;  // between the two places the window writes labels  // height
                                       // of a course of the tower's stones

  static QImage Paint();

  // The outline of the stepped tower wall on the left.
  static QPainterPath TowerOutline();

 private:
  static void PaintSky(QImage& image);
  static void PaintMoon(QPainter& painter);
  // One range of mountains, 0 the farthest.
  static void PaintRange(QImage& image, int index);
  static void PaintCastle(QPainter& painter);
  static void PaintTower(QPainter& painter);
  static void PaintBanner(QPainter& painter);
  static void PaintParapet(QPainter& painter);
  static void PaintTorch(QPainter& painter, QPointF flameBase);
  static void PaintFrame(QPainter& painter);
};

}  // namespace vrh::art
