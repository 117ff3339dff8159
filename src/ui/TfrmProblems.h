#pragma once

#include <QDialog>
#include <QPlainTextEdit>
#include <QTabWidget>

#include <chrono>
#include <string>

#include "app/EventPump.h"
#include "app/JavaVersion.h"
#include "app/Troubleshooting.h"
#include "core/Deployment.h"
#include "core/ProgramPaths.h"
#include "ui/DesktopOpener.h"
#include "ui/ModalBoxes.h"

class QPushButton;

namespace vrh::ui {

// The troubleshooting window: seven tabs that walk the player through the repair steps in
// order. The steps that need a restart (the Java downloads, the two deletions, the patch page)
// close it with OK; the troubleshooting and bug-report pages close it with Cancel, as does the
// close box. It is reused: the page last viewed and the last Java report stay.
class TfrmProblems final : public QDialog {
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

  // Shows the window modally; true when it closed with OK.
  bool ShowModal();

 private:
  // Opens address when button is clicked, then closes the window, with OK when accepts.
  void OpenOnClick(QPushButton* button, std::string address, bool accepts);
  void BuildIntro(const std::string& supportEmail);
  void BuildJavaVersion(const Deployment& deployment);
  void BuildSteps(const Deployment& deployment);

  void BtnDetermineJavaVersionClick();
  // Shows how the deletion went; the window closes with OK whatever the outcome.
  void FinishDeleteStep(const std::string& message);

  ProgramPaths m_paths;
  Seams m_seams;
  QTabWidget* m_pageControl1 = nullptr;
  QPlainTextEdit* m_memJavaVersion = nullptr;
  QPushButton* m_btnDetermineJavaVersion = nullptr;
};

}  // namespace vrh::ui
