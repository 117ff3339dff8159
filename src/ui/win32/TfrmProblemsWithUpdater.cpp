/*
 * Shows updater errors in a reusable modal dialog. ShowError loads the lines into the memo, holds
 * the caller's check-box callback while Run lasts, and maps Run's result to Ok or Cancel. Command
 * routes each click by control id. The send button builds the settings report and offers it in the
 * error-report window over this dialog.
 */
#include "ui/win32/TfrmProblemsWithUpdater.h"

#include "app/ErrorReport.h"
#include "files/win32/WideText.h"
#include "ui/win32/TfrmSendErrorReport.h"

namespace vrh::win32ui {
namespace {

enum Control { kBtnOk = 1001, kBtnCancel, kCbDisable, kButton1 };
constexpr int kOkResult = ModalWindow::kCancelled + 1;

}  // namespace

// The controls are created in their tab order.
TfrmProblemsWithUpdater::TfrmProblemsWithUpdater(HWND owner, LayoutFonts& fonts,
                                                 const ProgramPaths& paths,
                                                 TfrmSendErrorReport& report)
    : ModalWindow(owner, fonts, "Automatic Updater Error", 378, 249),
      m_paths(paths),
      m_report(report) {
  AddButton("Download New Patch (If problem persists this may be necessary)",
            Area(24, 176, 329, 25), kBtnOk);
  AddButton("Just Ignore This I want To see If I can Still Play the Game", Area(24, 208, 329, 25),
            kBtnCancel);
  m_memDisplay = AddReadOnlyMemo(Area(0, 0, 369, 113));
  m_cbDisable = AddCheckBox("Disable Automatic Update Errors From Being Displayed",
                            Area(24, 120, 313, 17), kCbDisable);
  AddButton("Send This Error To the Developers (Recomended)", Area(24, 144, 329, 25), kButton1);
}

UpdaterErrorResult TfrmProblemsWithUpdater::ShowError(
    const std::vector<std::string>& lines, const std::function<void(bool)>& onDisableClick) {
  SetLines(m_memDisplay, lines);
  m_onDisableClick = onDisableClick;
  const int result = Run();
  // Clearing the callback after Run means the stored callback is held only for the duration of a
  // showing.
  m_onDisableClick = nullptr;
  // Any result other than OK's, kCancelled included, reports Cancel.
  return result == kOkResult ? UpdaterErrorResult::kOk : UpdaterErrorResult::kCancel;
}

void TfrmProblemsWithUpdater::Command(int id, int code) {
  if (code != BN_CLICKED) return;
  switch (id) {
    case kBtnOk:
      return End(kOkResult);
    case kBtnCancel:
      return End(kCancelled);
    case kCbDisable:
      if (m_onDisableClick) m_onDisableClick(Checked(m_cbDisable));
      return;
    case kButton1:
      return Button1Click();
    default:
      return;
  }
}

void TfrmProblemsWithUpdater::Button1Click() {
  // This dialog is the report's message sink. The callback saves the text and offers what was
  // saved, owned by this dialog.
  SendSettingsReport(m_paths, *this, [this](const std::string& text) {
    m_report.Offer(SaveErrorReport(m_paths, text), Handle());
  });
}

void TfrmProblemsWithUpdater::ShowMessage(const std::string& text) {
  MessageBoxW(Handle(), Widen(text).c_str(), L"Varnholt", MB_OK | MB_ICONINFORMATION);
}

}  // namespace vrh::win32ui
