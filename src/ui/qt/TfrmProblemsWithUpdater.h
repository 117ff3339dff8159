#pragma once

#include <QCheckBox>
#include <QDialog>
#include <QPlainTextEdit>

#include <functional>
#include <string>
#include <vector>

#include "app/LauncherDialogs.h"
#include "core/ProgramPaths.h"
#include "platform/MessageSink.h"
#include "ui/qt/ModalBoxes.h"

namespace vrh::ui {

class TfrmSendErrorReport;

// The updater-error dialog: why the update failed, and the player's choice between downloading
// the full patch (OK) and going on to the game (Cancel, also the close box). Its check box keeps
// its state for the whole run; "Send This Error To the Developers" opens the error-report window
// on the settings file.
class TfrmProblemsWithUpdater final : public QDialog, public MessageSink {
 public:
  TfrmProblemsWithUpdater(const ProgramPaths& paths, TfrmSendErrorReport& report, ModalBoxes& boxes,
                          QWidget* parent);

  // Shows lines modally; each click on the check box calls onDisableClick with its new state.
  UpdaterErrorResult ShowError(const std::vector<std::string>& lines,
                               const std::function<void(bool checked)>& onDisableClick);

  // Messages over the dialog.
  void ShowMessage(const std::string& text) override;

 private:
  void Button1Click();

  ProgramPaths m_paths;
  TfrmSendErrorReport& m_report;
  ModalBoxes& m_boxes;
  std::function<void(bool)> m_onDisableClick;
  QPlainTextEdit* m_memDisplay = nullptr;
  QCheckBox* m_cbDisable = nullptr;
};

}  // namespace vrh::ui
