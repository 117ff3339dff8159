#pragma once

#include <QObject>
#include <QWidget>

#include <functional>

namespace vrh::ui {

// The environment variable that makes the launcher end right after its first shown frame, for
// measuring its start; "1" asks for it, anything else (or nothing) does not.
inline constexpr const char* kExitAfterFirstFrameVariable = "VRH_EXIT_AFTER_FIRST_FRAME";

// Whether kExitAfterFirstFrameVariable asks for the end after the first frame.
bool ExitAfterFirstFrameRequested();

// Calls exit once the window's first frame is shown: its first paint event has been handled
// and control is back in the event loop (a zero-time timer started from that paint event
// fires). The launcher and the bare window it is measured against end by this same rule.
class FirstFrameExit final : public QObject {
 public:
  FirstFrameExit(QWidget& window, std::function<void()> exit);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::function<void()> m_exit;
  bool m_painted = false;
};

}  // namespace vrh::ui
