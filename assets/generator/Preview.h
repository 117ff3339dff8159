#pragma once

#include <QDir>
#include <QImage>

#include "app/SkinLayout.h"

namespace vrh::art {

// The main window put together from the written pictures, for judging the art: on the left as
// it first opens (six highlights shown, the server not yet found), on the right during a
// download with Play Game under the mouse, each with the texts the window writes at run time in
// their fonts and places.
class Preview {
 public:
  static QImage Compose(const QDir& skin);

 private:
  static void PaintHover(QPainter& painter, const QDir& skin, LauncherButton button);
  // The picture in its place; only its first width columns when width is not negative.
  static void PaintPicture(QPainter& painter, const QDir& skin, const layout::Picture& picture,
                           int width = -1);
  static void PaintStartTexts(QPainter& painter);
  static void PaintDownloadTexts(QPainter& painter);
};

}  // namespace vrh::art
