/*
 * Turns an address into a QUrl and hands it to QDesktopServices; whether the open succeeded is
 * discarded.
 */
#include "ui/qt/DesktopOpener.h"

#include <QDesktopServices>

namespace vrh::ui {

QUrl DesktopUrl(const std::string& address) {
  return QUrl(QString::fromStdString(address));
}

void SystemDesktopOpener::Open(const std::string& address) {
  QDesktopServices::openUrl(DesktopUrl(address));
}

}  // namespace vrh::ui
