#pragma once

#include <QImage>
#include <QPainterPath>

namespace vrh::art {

// The launcher's desktop icon: a bronze-rimmed heater shield bearing a gilded V.
class Icon {
 public:
  static constexpr int kSize = 256;

  static QImage Paint();

 private:
  static QPainterPath Shield(double inset);
};

}  // namespace vrh::art
