#pragma once

#include <QCoreApplication>
#include <QDialog>
#include <QEnterEvent>
#include <QLabel>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "app/Clock.h"
#include "support/TempDir.h"
#include "ui/qt/DesktopOpener.h"
#include "ui/qt/LauncherWindows.h"
#include "ui/qt/ModalBoxes.h"
#include "ui/Pointer.h"

namespace vrh::ui::test {

// Time that passes only when the window sleeps, and the sleeps it was asked for.
class FakeClock final : public Clock {
 public:
  TimePoint Now() const override { return m_now; }
  void Sleep(std::chrono::milliseconds duration) override {
    sleeps.push_back(duration);
    m_now += duration;
  }
  std::vector<std::chrono::milliseconds> sleeps;

 private:
  TimePoint m_now{};
};

class RecordingOpener final : public DesktopOpener {
 public:
  void Open(const std::string& address) override { opened.push_back(address); }
  std::vector<std::string> opened;
};

// Answers each question from the queue (No when it is empty) and records every box's text.
// Each dialog run is answered by the next of dialogAnswers, which acts on the shown dialog as a
// player would and returns its result; with none left, the dialog is closed with its close box.
class ScriptedBoxes final : public ModalBoxes {
 public:
  void Inform(QWidget*, const QString& text) override { shown.push_back(text.toStdString()); }
  bool Confirm(QWidget*, const QString& text) override {
    shown.push_back(text.toStdString());
    if (answers.empty()) return false;
    const bool answer = answers.front();
    answers.pop_front();
    return answer;
  }
  int RunDialog(QDialog& dialog) override {
    dialogs.push_back(dialog.objectName().toStdString());
    if (dialogAnswers.empty()) return QDialog::Rejected;
    const std::function<int(QDialog&)> answer = std::move(dialogAnswers.front());
    dialogAnswers.pop_front();
    return answer(dialog);
  }
  std::deque<bool> answers;
  std::vector<std::string> shown;
  std::deque<std::function<int(QDialog&)>> dialogAnswers;
  std::vector<std::string> dialogs;  // the object names of the dialogs run, in order
};

// The launcher's windows on a fresh program directory, every seam recorded.
class WindowFixture : public testing::Test {
 protected:
  WindowFixture() { window.show(); }

  template <typename Widget = QWidget>
  Widget* Child(const char* name) {
    Widget* child = window.findChild<Widget*>(name);
    EXPECT_NE(child, nullptr) << name;
    return child;
  }
  bool Visible(const char* name) { return !Child(name)->isHidden(); }
  std::string TextOf(const char* name) { return Child<QLabel>(name)->text().toStdString(); }

  // The pointer moves to a point of the window, delivered to whatever lies on top there.
  void MoveTo(QPoint point) { ASSERT_TRUE(MovePointer(window, point)) << "nothing at the point"; }
  // A click in the middle of a named control.
  void Click(const char* name) {
    QWidget* target = Child(name);
    const QPointF centre = QRectF(target->rect()).center();
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      QMouseEvent event(type, centre, target->mapToGlobal(centre), Qt::LeftButton,
                        type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                        Qt::NoModifier);
      QCoreApplication::sendEvent(target, &event);
    }
  }
  void Enter(const char* name) {
    QWidget* target = Child(name);
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), target->mapToGlobal(QPointF(1, 1)));
    QCoreApplication::sendEvent(target, &enter);
  }
  void Leave(const char* name) {
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(Child(name), &leave);
  }

  vrh::test::TempDir dir;
  FakeClock clock;
  RecordingOpener opener;
  ScriptedBoxes boxes;
  std::vector<int> exits;
  LauncherWindows windows{dir.path(),
                          {clock, opener, boxes, [this](int status) { exits.push_back(status); }}};
  TfrmMain& window = windows.Main();
};

}  // namespace vrh::ui::test
