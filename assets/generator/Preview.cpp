/*
 * Builds a side-by-side preview image from the JPEG pictures in a skin folder. Compose reads the
 * background and draws the left half with the highlights shown at start-up and the offline text,
 * then shifts the painter by the background's width and draws the right half with Play Game lit,
 * the status panel, the bar background, part of the bar and the download texts. Texts take the
 * fonts, colours and areas of the shared layout, converted to Qt types, so they land where the
 * window puts them. Any unreadable picture makes JpegFile::Read throw, ending the whole
 * composition.
 */
#include "Preview.h"

#include <QPainter>

#include "JpegFile.h"
#include "ui/qt/LayoutToQt.h"

namespace vrh::art {

namespace {

// The label's text as the window draws it: from its corner when it is sized by its text,
// centred in its area otherwise.
void Write(QPainter& painter, const layout::Label& label, const QString& text) {
  painter.setFont(ui::FontOf(label.font));
  painter.setPen(ui::ColourOf(label.colour));
  const QRect area = ui::AreaOf(label.area);
  // A label sized by its text gets a fixed 400 by 40 box from its corner, aligned top left.
  if (label.area.SizedByText()) {
    painter.drawText(QRect(area.topLeft(), QSize(400, 40)),
                     static_cast<int>(Qt::AlignLeft | Qt::AlignTop), text);
  } else {
    painter.drawText(area, static_cast<int>(Qt::AlignCenter), text);
  }
}

void Write(QPainter& painter, const layout::Label& label) {
  // Labels with a fixed caption draw it as Latin-1 text; the overload above takes any other text.
  Write(painter, label, QString::fromLatin1(label.caption));
}

}  // namespace

void Preview::PaintStartTexts(QPainter& painter) {
  Write(painter, layout::kGameServerOffline);
}

void Preview::PaintDownloadTexts(QPainter& painter) {
  Write(painter, layout::kPeopleOnlineDisp);
  Write(painter, layout::kPeopleOnline, "37");
  Write(painter, layout::kDownloadingUpdate);
  Write(painter, layout::kCurrentUpdate, "2");
  Write(painter, layout::kOf);
  Write(painter, layout::kNumUpdates, "3");
  Write(painter, layout::kHelpLines[1], "Data patch 12");
  Write(painter, layout::kHelpLines[2], "From the web server");
  Write(painter, layout::kPercentFinished, "62%");
}

void Preview::PaintPicture(QPainter& painter, const QDir& skin, const layout::Picture& picture,
                           int width) {
  const QImage image = JpegFile::Read(skin.filePath(picture.file));
  // Drawn at the picture's layout corner; a non-negative width keeps only that many left columns.
  painter.drawImage(QPoint(picture.area.left, picture.area.top),
                    width < 0 ? image : image.copy(0, 0, width, image.height()));
}

void Preview::PaintHover(QPainter& painter, const QDir& skin, LauncherButton button) {
  const layout::Button& layout = layout::ButtonLayout(button);
  painter.drawImage(ui::AreaOf(layout.hoverArea).topLeft(),
                    JpegFile::Read(skin.filePath(layout.picture)));
}

QImage Preview::Compose(const QDir& skin) {
  const QImage background = JpegFile::Read(skin.filePath(layout::kBackground.file));
  // Twice the background's width, one copy for each state.
  QImage both(background.width() * 2, background.height(), QImage::Format_RGB32);
  QPainter painter(&both);
  painter.drawImage(0, 0, background);
  // The highlights the window shows when it first opens, before the mouse has moved.
  for (const layout::Button& button : layout::kButtons) {
    if (button.shownAtStart) PaintHover(painter, skin, button.button);
  }
  PaintStartTexts(painter);

  // Everything drawn after this lands in the right half.
  painter.translate(background.width(), 0);
  painter.drawImage(0, 0, background);
  PaintHover(painter, skin, LauncherButton::kPlayGame);
  PaintPicture(painter, skin, layout::kStatusPanel);
  PaintPicture(painter, skin, layout::kDownloadBarBg);
  // Only the bar's first 186 columns are drawn, so it shows as partly filled.
  PaintPicture(painter, skin, layout::kDownloadBar, 186);
  PaintDownloadTexts(painter);
  return both;
}

}  // namespace vrh::art
