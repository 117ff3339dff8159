/*
 * Small builders shared by the dialogs: fonts sized in pixels, the common dialog font, read-only
 * memos with a button-face background, and filling a memo from a list of lines.
 */
#include "ui/qt/DialogParts.h"

namespace vrh::ui {

QFont PixelFont(const char* family, int pixels, bool bold, bool italic) {
  QFont font(QString::fromLatin1(family));
  font.setPixelSize(pixels);
  font.setBold(bold);
  font.setItalic(italic);
  return font;
}

void SetDialogFont(QWidget* dialog) {
  dialog->setFont(PixelFont("Liberation Sans", 11));
}

QPlainTextEdit* AddReadOnlyMemo(QWidget* parent, const char* name, const QRect& area) {
  auto* memo = new QPlainTextEdit(parent);
  memo->setObjectName(name);
  memo->setGeometry(area);
  memo->setReadOnly(true);
  memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  QPalette palette = memo->palette();
  // Copying the palette's Button colour into Base makes the text area look like a button face
  // rather than an input field.
  palette.setColor(QPalette::Base, palette.color(QPalette::Button));
  memo->setPalette(palette);
  return memo;
}

void SetLines(QPlainTextEdit* memo, const std::vector<std::string>& lines) {
  QStringList text;
  for (const std::string& line : lines) text.append(QString::fromStdString(line));
  // An empty list leaves the memo empty; a line that itself contains line breaks shows as several
  // lines.
  memo->setPlainText(text.join('\n'));
}

}  // namespace vrh::ui
