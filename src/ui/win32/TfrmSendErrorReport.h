#pragma once

#include <windows.h>

#include <string>

#include "app/MainWindow.h"
#include "core/ProgramPaths.h"
#include "ui/win32/ModalWindow.h"
#include "ui/win32/SkinPicture.h"

namespace vrh {
struct OfferedReport;
}

namespace vrh::win32ui {

// The error-report window: orange instructions on dark stone, where the report's copy lies, the
// report in an editable memo, and the skin's two picture buttons with their highlights. "Send"
// puts the memo's text on the clipboard, saves it as the report's copy and opens the player's
// mail program on the report mailbox; both buttons play the click sound and close the window.
class TfrmSendErrorReport final : public ModalWindow {
 public:
  TfrmSendErrorReport(HWND owner, LayoutFonts& fonts, const ProgramPaths& paths,
                      std::string mailbox, MainWindow& main);
  ~TfrmSendErrorReport() override;

  // Shows report modally over the window over (the main window when none); returns when the
  // window has closed.
  void Offer(const OfferedReport& report, HWND over = nullptr);

 private:
  // A picture button: its area and its two pictures.
  struct PictureButton {
    RECT area;
    SkinPicture off;
    SkinPicture on;
    bool lit = false;
  };

  void Command(int, int) override {}
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void Paint();
  void MouseMove(POINT point);
  PictureButton* ButtonAt(POINT point);
  void BtnSendErrorReportClick();
  void BtnDontSendClick();

  const ProgramPaths m_paths;
  const std::string m_mailbox;
  MainWindow& m_main;
  HBRUSH m_background;
  HWND m_edtReportCopy = nullptr;
  HWND m_memErrorLog = nullptr;
  PictureButton m_send;
  PictureButton m_dontSend;
  PictureButton* m_pressed = nullptr;
};

}  // namespace vrh::win32ui
