#pragma once

#include <QFont>
#include <QPlainTextEdit>
#include <QRect>

#include <string>
#include <vector>

namespace vrh::ui {

// A font of the layout, whose sizes are in pixels; family names a metric-compatible stand-in.
QFont PixelFont(const char* family, int pixels, bool bold = false, bool italic = false);

// Gives a dialog the layout's 8-point MS Sans Serif, through its metric-compatible stand-in.
void SetDialogFont(QWidget* dialog);

// A read-only multi-line text in the button-face colour with a vertical scroll bar, as the
// launcher's dialogs show their explanations.
QPlainTextEdit* AddReadOnlyMemo(QWidget* parent, const char* name, const QRect& area);

// Replaces the memo's text with lines, one each.
void SetLines(QPlainTextEdit* memo, const std::vector<std::string>& lines);

}  // namespace vrh::ui
