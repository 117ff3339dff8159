#pragma once

#include <QDialog>
#include <QPlainTextEdit>

#include <functional>
#include <string>

#include "core/ProgramPaths.h"
#include "ui/DesktopOpener.h"
#include "ui/ModalBoxes.h"

namespace vrh::ui {

class SkinImage;

// The error-report window: the settings file and the start of the game client's error log,
// editable, with Send (the text to the clipboard, then the player's mail program on a report to
// the mailbox) and Don't Send. The report is loaded once, at creation; the window is reused.
class TfrmSendErrorReport final : public QDialog {
 public:
  struct Seams {
    DesktopOpener& opener;
    ModalBoxes& boxes;
    std::function<void()> click;  // the main window's click sound
  };

  TfrmSendErrorReport(const ProgramPaths& paths, std::string mailbox, Seams seams, QWidget* parent);

  // Replaces the whole report with text.
  void ReplaceText(const QString& text) { m_memErrorLog->setPlainText(text); }
  // Shows the window modally; returns when it has closed.
  void ShowModal() { m_seams.boxes.RunDialog(*this); }

 private:
  SkinImage* AddPicture(const char* name, const QRect& area, const std::filesystem::path& file);
  // The picture under the mouse shows while the pointer is over button.
  void AttachHover(SkinImage* button, SkinImage* off, SkinImage* on);
  void BtnSendErrorReportClick();
  void BtnDontSendClick();

  std::string m_mailbox;
  Seams m_seams;
  QPlainTextEdit* m_memErrorLog = nullptr;
};

}  // namespace vrh::ui
