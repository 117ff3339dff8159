/*
 * Shared building blocks for the launcher's dialogs: a common small font, a read-only grey text
 * box, and a way to fill that box with lines.
 */
#include "ui/DialogParts.h"

namespace vrh::ui {

void SetDialogFont(QWidget* dialog) {
  QFont font(QStringLiteral("Liberation Sans"));
  // Pixel size rather than point size keeps the text the same size in pixels as the fixed dialog
  // layout, whatever the screen's DPI.
  font.setPixelSize(11);
  dialog->setFont(font);
}

QPlainTextEdit* AddReadOnlyMemo(QWidget* parent, const char* name, const QRect& area) {
  auto* memo = new QPlainTextEdit(parent);
  memo->setObjectName(name);
  memo->setGeometry(area);
  memo->setReadOnly(true);
  memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  QPalette palette = memo->palette();
  // Giving the text area the button colour makes it look grey and not editable.
  palette.setColor(QPalette::Base, palette.color(QPalette::Button));
  memo->setPalette(palette);
  return memo;
}

void SetLines(QPlainTextEdit* memo, const std::vector<std::string>& lines) {
  QStringList text;
  for (const std::string& line : lines) text.append(QString::fromStdString(line));
  // Lines are joined with single newlines, so an empty vector empties the memo.
  memo->setPlainText(text.join('\n'));
}

}  // namespace vrh::ui
