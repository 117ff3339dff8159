// The bare Qt 6 window bench/compare measures the launcher's start against: a frameless
// 600 x 450 window with nothing in it, ended right after its first shown frame by the rule the
// launcher follows under VRH_EXIT_AFTER_FIRST_FRAME=1.
#include <QApplication>
#include <QWidget>

#include <cstdlib>

#include "ui/qt/AfterFirstFrame.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QWidget window(nullptr, Qt::FramelessWindowHint);
  window.setFixedSize(600, 450);
  new vrh::ui::AfterFirstFrame(window, [] { std::_Exit(EXIT_SUCCESS); });
  window.show();
  return application.exec();
}
