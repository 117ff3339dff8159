/*
 * Implements ModalBoxes with Qt's blocking message boxes and the dialog's own exec loop. Each box
 * is titled kTitle and owned by the given widget, and each call returns only once the player has
 * closed it.
 */
#include "ui/qt/ModalBoxes.h"

#include <QDialog>
#include <QMessageBox>

namespace vrh::ui {
namespace {

const QString kTitle = QStringLiteral("Varnholt");

}  // namespace

void SystemModalBoxes::Inform(QWidget* owner, const QString& text) {
  QMessageBox::information(owner, kTitle, text);
}

bool SystemModalBoxes::Confirm(QWidget* owner, const QString& text) {
  return QMessageBox::question(owner, kTitle, text, QMessageBox::Yes | QMessageBox::No) ==
         QMessageBox::Yes;
}

int SystemModalBoxes::RunDialog(QDialog& dialog) { return dialog.exec(); }

}  // namespace vrh::ui
