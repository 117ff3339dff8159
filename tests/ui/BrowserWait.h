#pragma once

#include <QCoreApplication>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QWebEngineView>

#include <functional>
#include <string>

namespace vrh::ui::test {

// A generous bound on a browser's answer; the tests wait on signals, never for a fixed time.
constexpr int kBrowserBoundMs = 30000;

// Processes events until done() holds or the bound has passed; true when it holds.
inline bool WaitUntil(const std::function<bool()>& done) {
  return QTest::qWaitFor(done, kBrowserBoundMs);
}

// The value of a script run in the page's document, as text; empty when no answer came.
inline std::string Evaluate(QWebEngineView& view, const QString& script) {
  std::string result;
  bool answered = false;
  view.page()->runJavaScript(script, [&](const QVariant& value) {
    result = value.toString().toStdString();
    answered = true;
  });
  WaitUntil([&] { return answered; });
  return result;
}

// A click of a button at a point of the view, as the player's mouse makes it.
inline void ClickAt(QWebEngineView& view, QPoint point, Qt::MouseButton button = Qt::LeftButton) {
  QWidget* target = view.focusProxy();
  const QPointF at(point);
  for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    QMouseEvent event(type, at, target->mapToGlobal(at), button,
                      type == QEvent::MouseButtonPress ? button : Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &event);
  }
}

}  // namespace vrh::ui::test
