#pragma once

#include <QDir>
#include <QImage>

namespace vrh::art {

// The main window as a player sees it during a download, put together from the written
// pictures: the background, Play Game lit under the mouse, the status panel with its bars and
// the texts the window writes at run time in their fonts and places. For judging the art.
class Preview {
 public:
  static QImage Compose(const QDir& skin);

 private:
  static void PaintTexts(QPainter& painter);
};

}  // namespace vrh::art
