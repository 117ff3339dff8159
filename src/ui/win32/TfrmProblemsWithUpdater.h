#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "app/LauncherDialogs.h"
#include "core/ProgramPaths.h"
#include "platform/MessageSink.h"
#include "ui/win32/ModalWindow.h"

namespace vrh::win32ui {

class TfrmSendErrorReport;

// The updater-error dialog: the explanation in a memo, the check box "Disable Automatic Update
// Errors From Being Displayed" (each click reported at once; its state kept between showings),
// "Send This Error To the Developers", which offers the settings file's text in the
// error-report window, and the OK and Cancel buttons with the Qt window's captions.
class TfrmProblemsWithUpdater final : public ModalWindow, public MessageSink {
 public:
  TfrmProblemsWithUpdater(HWND owner, LayoutFonts& fonts, const ProgramPaths& paths,
                          TfrmSendErrorReport& report);

  // Shows lines modally; onDisableClick gets each click on the check box.
  UpdaterErrorResult ShowError(const std::vector<std::string>& lines,
                               const std::function<void(bool checked)>& onDisableClick);

  // MessageSink: a box over the dialog.
  void ShowMessage(const std::string& text) override;

 private:
  void Command(int id, int code) override;
  void Button1Click();

  const ProgramPaths m_paths;
  TfrmSendErrorReport& m_report;
  HWND m_memDisplay = nullptr;
  HWND m_cbDisable = nullptr;
  std::function<void(bool)> m_onDisableClick;
};

}  // namespace vrh::win32ui
