#include "Preview.h"

#include <QPainter>

#include "JpegFile.h"
#include "ui/SkinLayout.h"

namespace vrh::art {

using ui::SkinButton;
using ui::kSkinButtons;

namespace {

QFont Font(const char* family, int pixels, bool bold, bool italic) {
  QFont font(family);
  font.setPixelSize(pixels);
  font.setBold(bold);
  font.setItalic(italic);
  return font;
}

void Write(QPainter& painter, const QRect& box, const QFont& font, const QColor& color,
           const QString& text, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop) {
  painter.setFont(font);
  painter.setPen(color);
  painter.drawText(box, static_cast<int>(alignment), text);
}

// The highlights the window shows when it first opens, before the mouse has moved.
constexpr int kLitAtStart[] = {1, 2, 3, 5, 6, 7};
constexpr int kPlayGameTag = 8;

}  // namespace

void Preview::PaintStartTexts(QPainter& painter) {
  Write(painter, {73, 374, 220, 26}, Font("Liberation Serif", 21, true, true), QColor(0, 255, 0),
        "Game Server Offline ");
}

void Preview::PaintDownloadTexts(QPainter& painter) {
  const QColor lime(0, 255, 0);
  const QFont label = Font("Liberation Serif", 21, true, true);
  Write(painter, {353, 70, 150, 26}, label, lime, "People Online ");
  Write(painter, {497, 70, 60, 26}, label, lime, "37");
  Write(painter, {170, 153, 300, 24}, Font("Liberation Sans", 20, true, false), Qt::red,
        "Downloading Update ");
  const QFont small = Font("Liberation Sans", 13, false, false);
  Write(painter, {202, 175, 20, 16}, small, Qt::white, "2");
  Write(painter, {226, 175, 20, 16}, small, Qt::white, "of");
  Write(painter, {250, 175, 20, 16}, small, Qt::white, "3");
  const QFont help = Font("Liberation Serif", 15, false, false);
  Write(painter, {168, 202, 393, 18}, help, Qt::white, "Data patch 12", Qt::AlignCenter);
  Write(painter, {168, 218, 393, 18}, help, Qt::white, "From the web server", Qt::AlignCenter);
  Write(painter, {168, 259, 393, 18}, Font("Liberation Serif", 12, false, false), Qt::white, "62%",
        Qt::AlignCenter);
}

void Preview::PaintHover(QPainter& painter, const QDir& skin, int tag) {
  const SkinButton& button = kSkinButtons[static_cast<std::size_t>(tag - 1)];
  painter.drawImage(button.hoverArea.topLeft(), JpegFile::Read(skin.filePath(button.picture)));
}

QImage Preview::Compose(const QDir& skin) {
  const QImage background = JpegFile::Read(skin.filePath("background.jpg"));
  QImage both(background.width() * 2, background.height(), QImage::Format_RGB32);
  QPainter painter(&both);
  painter.drawImage(0, 0, background);
  for (const int tag : kLitAtStart) PaintHover(painter, skin, tag);
  PaintStartTexts(painter);

  painter.translate(background.width(), 0);
  painter.drawImage(0, 0, background);
  PaintHover(painter, skin, kPlayGameTag);
  painter.drawImage(160, 146, JpegFile::Read(skin.filePath("status.jpg")));
  painter.drawImage(215, 256, JpegFile::Read(skin.filePath("bar_empty.jpg")));
  painter.drawImage(215, 256, JpegFile::Read(skin.filePath("bar_full.jpg")).copy(0, 0, 186, 22));
  PaintDownloadTexts(painter);
  return both;
}

}  // namespace vrh::art
