/*
 * Shows an updater failure modally and turns the player's choice into a result. The constructor
 * lays out three buttons, a memo and a check box at fixed positions. ShowError fills the memo,
 * lends the caller's check-box callback for the run and maps how the dialog closed. The third
 * button hands the settings report to the error-report window, which opens modally over this one.
 */
#include "ui/qt/TfrmProblemsWithUpdater.h"

#include <QPushButton>

#include "app/ErrorReport.h"
#include "ui/qt/DialogParts.h"
#include "ui/qt/TfrmSendErrorReport.h"

namespace vrh::ui {
namespace {

// The text is read as Latin-1 and placed at an absolute position, and the parent owns the button.
QPushButton* AddButton(QWidget* parent, const char* name, const char* text, const QRect& area) {
  auto* button = new QPushButton(QString::fromLatin1(text), parent);
  button->setObjectName(name);
  button->setGeometry(area);
  return button;
}

}  // namespace

// The controls are created in their tab order.
TfrmProblemsWithUpdater::TfrmProblemsWithUpdater(const ProgramPaths& paths,
                                                 TfrmSendErrorReport& report, ModalBoxes& boxes,
                                                 QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint),
      m_paths(paths),
      m_report(report),
      m_boxes(boxes) {
  setObjectName("TfrmProblemsWithUpdater");
  setWindowTitle("Automatic Updater Error");
  setFixedSize(378, 249);
  SetDialogFont(this);
  QPushButton* ok =
      AddButton(this, "btnOk", "Download New Patch (If problem persists this may be necessary)",
                QRect(24, 176, 329, 25));
  ok->setToolTip("Press Ok to Download the latest Patch");
  QPushButton* cancel =
      AddButton(this, "btnCancel", "Just Ignore This I want To see If I can Still Play the Game",
                QRect(24, 208, 329, 25));
  cancel->setToolTip("Press Cancel to Play the game without downloading a new patch.");
  m_memDisplay = AddReadOnlyMemo(this, "memDisplay", QRect(0, 0, 369, 113));
  m_cbDisable = new QCheckBox("Disable Automatic Update Errors From Being Displayed", this);
  m_cbDisable->setObjectName("cbDisableAutomaticUpdateErrorDisplay");
  m_cbDisable->setGeometry(24, 120, 313, 17);
  QPushButton* send = AddButton(this, "Button1", "Send This Error To the Developers (Recomended)",
                                QRect(24, 144, 329, 25));
  // None of the three becomes the default, so Enter presses no button.
  for (QPushButton* button : {ok, cancel, send}) button->setAutoDefault(false);

  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // clicked fires only on the player's clicks, not on programmatic state changes. Nothing resets
  // the box, so its state carries over between runs of the reused dialog.
  connect(m_cbDisable, &QCheckBox::clicked, this, [this](bool checked) {
    if (m_onDisableClick) m_onDisableClick(checked);
  });
  connect(send, &QPushButton::clicked, this, [this] { Button1Click(); });
}

UpdaterErrorResult TfrmProblemsWithUpdater::ShowError(
    const std::vector<std::string>& lines, const std::function<void(bool)>& onDisableClick) {
  SetLines(m_memDisplay, lines);
  // The callback is held only while the dialog runs and is dropped afterwards, so the dialog keeps
  // nothing of the caller once the call returns.
  m_onDisableClick = onDisableClick;
  const int result = m_boxes.RunDialog(*this);
  m_onDisableClick = nullptr;
  // Only OK accepts; Cancel and the close box both reject and give kCancel.
  return result == QDialog::Accepted ? UpdaterErrorResult::kOk : UpdaterErrorResult::kCancel;
}

void TfrmProblemsWithUpdater::Button1Click() {
  // This dialog is passed as the message sink. Each report text handed back is saved, and the
  // result is offered in the error-report window.
  SendSettingsReport(m_paths, *this, [this](const std::string& text) {
    m_report.Offer(SaveErrorReport(m_paths, text));
  });
}

void TfrmProblemsWithUpdater::ShowMessage(const std::string& text) {
  m_boxes.Inform(this, QString::fromStdString(text));
}

}  // namespace vrh::ui
