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

// Calls a function once the window's first frame is shown: its first paint event has been
// handled and control is back in the event loop (a zero-time timer started from that paint
// event fires). Work the frame does not show waits for it this way; and the launcher and the
// bare window it is measured against end by this same rule. Of several on one window, the one
// made last is called first.
class AfterFirstFrame final : public QObject {
 public:
  AfterFirstFrame(QWidget& window, std::function<void()> call);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::function<void()> m_call;
  bool m_painted = false;
};

}  // namespace vrh::ui
