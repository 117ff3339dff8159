#pragma once

#include <QDialog>
#include <QPlainTextEdit>
#include <QTabWidget>

#include <chrono>
#include <string>
#include <vector>

#include "app/EventPump.h"
#include "app/JavaVersion.h"
#include "app/Troubleshooting.h"
#include "core/Deployment.h"
#include "core/ProgramPaths.h"
#include "ui/qt/DesktopOpener.h"
#include "ui/qt/ModalBoxes.h"

class QPushButton;

namespace vrh::ui {

// The troubleshooting window: the tabs of TroubleshootingTabs, each button handing its step to
// PressStep, which says whether the window closes and with which result (the close box gives
// Cancel). It is reused: the page last viewed and the last Java report stay.
class TfrmProblems final : public QDialog, public TroubleshootingView {
 public:
  struct Seams {
    DesktopOpener& opener;
    ModalBoxes& boxes;
    // Lets the windows live while "Determine Now" waits for the Java runtime.
    EventPump& pump;
    std::chrono::milliseconds javaVersionTimeLimit = kJavaVersionTimeLimit;
  };

  // The deployment gives the support address of the introduction and the pages' addresses.
  TfrmProblems(const ProgramPaths& paths, const Deployment& deployment, Seams seams,
               QWidget* parent);

  // Shows the window modally; how it closed (kCancel for the close box).
  StepEnd ShowModal();

  // TroubleshootingView
  void ShowMessage(const std::string& text) override;
  void OpenDocument(const std::string& address) override { m_seams.opener.Open(address); }
  void ShowJavaReport(const std::vector<std::string>& lines) override;
  void SetDetermineEnabled(bool enabled) override;

 private:
  void AddTab(const TroubleTab& tab);
  void Press(TroubleStep step);

  TroubleshootingContext m_context;
  Seams m_seams;
  QTabWidget* m_pageControl1 = nullptr;
  QPlainTextEdit* m_memJavaVersion = nullptr;
  QPushButton* m_btnDetermineJavaVersion = nullptr;
};

}  // namespace vrh::ui
