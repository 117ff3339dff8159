/*
 * Passes an address to the desktop's default handler through QDesktopServices; whether it opened
 * is not checked.
 */
#include "ui/DesktopOpener.h"

#include <QDesktopServices>
#include <QUrl>

namespace vrh::ui {

void SystemDesktopOpener::Open(const std::string& address) {
  QDesktopServices::openUrl(QUrl(QString::fromStdString(address)));
}

}  // namespace vrh::ui
