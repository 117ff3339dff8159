#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

namespace vrh::ui {

// A launcher window whose content comes later: hidden until asked for, and then answering at
// once as a player closing it would (Cancel, boxes not checked), so the launcher never blocks
// on it. Each request is recorded by the window's class name.
class PlaceholderWindow : public QDialog {
 public:
  PlaceholderWindow(const QString& className, QStringList& asked, QWidget* parent)
      : QDialog(parent), m_asked(asked) {
    setObjectName(className);
    hide();
  }

  // Records that the launcher asked for this window.
  void Ask() { m_asked.append(objectName()); }

 private:
  QStringList& m_asked;
};

}  // namespace vrh::ui
