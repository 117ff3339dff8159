#pragma once

#include <windows.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/LauncherDialogs.h"
#include "app/LauncherView.h"
#include "app/Troubleshooting.h"
#include "core/Deployment.h"
#include "core/ProgramPaths.h"
#include "ui/win32/LayoutFonts.h"
#include "ui/win32/TfrmProblems.h"
#include "ui/win32/TfrmProblemsWithUpdater.h"
#include "ui/win32/TfrmSendErrorReport.h"
#include "ui/win32/TfrmTCP_UDP_Information.h"
#include "ui/win32/TfrmUpdateNews.h"

namespace vrh::win32ui {

// The windows the main window opens besides its own message boxes: the main window reaches
// every one of them through this class, each modal over it (a call returns when the player has
// closed the window). The deployment names the web sites they link to.
//
// Each window is made the first time it is asked for and hidden between uses, centred on the
// main window. The web pages open in the player's browser through the desktop's "open"
// (OpenDocument, with the link policy of the launcher's pages): this build has no browser
// engine of its own.
class LauncherWindows {
 public:
  LauncherWindows(const std::filesystem::path& programDir, const Deployment& deployment);
  ~LauncherWindows();
  LauncherWindows(const LauncherWindows&) = delete;
  LauncherWindows& operator=(const LauncherWindows&) = delete;

  // The window the others are modal over, and the view whose events live on while a window
  // waits, which plays the click sound and opens documents.
  void Attach(HWND owner, LauncherView& view) {
    m_owner = owner;
    m_view = &view;
  }

  // The updater-error dialog; each click on its check box goes to onDisableClick.
  UpdaterErrorResult ShowUpdaterError(const std::vector<std::string>& lines,
                                      const std::function<void(bool checked)>& onDisableClick);
  // The network notice; whether its check box was checked as it closed.
  bool ShowNetworkNotice(NoticeForm form);
  // The update news: the page in the player's browser.
  void ShowUpdateNewsPage(const std::string& address);
  // The game server's news: its text in a window titled by its caption.
  void ShowNewsText(const std::string& caption, const std::string& html);
  // The error-report window offering report.
  void ShowErrorReport(const OfferedReport& report);
  // The live chat: its page in the player's browser; no banner.
  void ShowLiveChat(const std::string& address, const std::string& bannerHtml);
  // The troubleshooting window; how it closed.
  StepEnd ShowProblems();

 private:
  void OpenPage(const std::string& address);
  TfrmSendErrorReport& SendErrorReport();

  const ProgramPaths m_paths;
  const Deployment m_deployment;
  HWND m_owner = nullptr;
  LauncherView* m_view = nullptr;
  LayoutFonts m_fonts;
  // Declared after the fonts they use: each goes before them.
  std::optional<TfrmSendErrorReport> m_sendErrorReport;
  std::optional<TfrmProblemsWithUpdater> m_problemsWithUpdater;
  std::optional<TfrmTCP_UDP_Information> m_tcpUdpInformation;
  std::optional<TfrmProblems> m_problems;
};

}  // namespace vrh::win32ui
