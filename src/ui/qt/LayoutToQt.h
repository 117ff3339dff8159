#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

#include "app/SkinLayout.h"

// The Qt face of the layout table's rectangles, colours and fonts, for the window and the skin's
// generator (Qt Gui and the standard library only).
namespace vrh::ui {

inline QRect AreaOf(const layout::Rect& area) {
  return {area.left, area.top, area.width, area.height};
}

inline QColor ColourOf(const layout::Colour& colour) {
  return {colour.red, colour.green, colour.blue};
}

// Metric-compatible stand-ins for the layout's MS Sans Serif and Times New Roman.
inline QFont FontOf(const layout::Font& font) {
  QFont qfont(QString::fromLatin1(font.face == layout::Face::kSans ? "Liberation Sans"
                                                                   : "Liberation Serif"));
  qfont.setPixelSize(font.pixels);
  qfont.setBold(font.bold);
  qfont.setItalic(font.italic);
  return qfont;
}

}  // namespace vrh::ui
