#pragma once

#include <windows.h>

#include <string>

#include "app/LauncherDialogs.h"
#include "ui/win32/ModalWindow.h"

namespace vrh::win32ui {

// The network notice: the text of one of its two forms and the check box "Do Not Display This
// Message In The Future", whose state it keeps between showings.
class TfrmTCP_UDP_Information final : public ModalWindow {
 public:
  // troubleshootingAddress is the web site's troubleshooting page the texts name.
  TfrmTCP_UDP_Information(HWND owner, LayoutFonts& fonts,
                          const std::string& troubleshootingAddress);

  // Shows the form modally; whether the check box is checked as it closes.
  bool ShowForm(NoticeForm form);

 private:
  void Command(int, int) override {}

  HWND m_mem1 = nullptr;
  HWND m_mem2 = nullptr;
  HWND m_cbDoNotDisplay = nullptr;
};

}  // namespace vrh::win32ui
