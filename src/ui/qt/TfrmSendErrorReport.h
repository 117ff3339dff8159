#pragma once

#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <functional>
#include <string>

#include "app/ErrorReport.h"
#include "core/ProgramPaths.h"
#include "ui/qt/DesktopOpener.h"
#include "ui/qt/ModalBoxes.h"

namespace vrh::ui {

class SkinImage;

// The error-report window: the report it is offered (the settings file and the start of the game
// client's error log), editable, the line that says where its copy lies, Send (the text to the
// clipboard and its copy, then the player's mail program on a report to the mailbox) and Don't
// Send. The window is reused.
class TfrmSendErrorReport final : public QDialog {
 public:
  struct Seams {
    DesktopOpener& opener;
    ModalBoxes& boxes;
    std::function<void()> click;  // the main window's click sound
  };

  TfrmSendErrorReport(const ProgramPaths& paths, std::string mailbox, Seams seams, QWidget* parent);

  // Shows report modally; returns when the window has closed.
  void Offer(const OfferedReport& report);

 private:
  SkinImage* AddPicture(const char* name, const QRect& area, const std::filesystem::path& file);
  // The picture under the mouse shows while the pointer is over button.
  void AttachHover(SkinImage* button, SkinImage* off, SkinImage* on);
  void BtnSendErrorReportClick();
  void BtnDontSendClick();

  ProgramPaths m_paths;
  std::string m_mailbox;
  Seams m_seams;
  QLineEdit* m_edtReportCopy = nullptr;
  QPlainTextEdit* m_memErrorLog = nullptr;
};

}  // namespace vrh::ui
