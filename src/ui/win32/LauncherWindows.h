#pragma once

#include <windows.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/LauncherDialogs.h"
#include "app/Troubleshooting.h"
#include "core/Deployment.h"
#include "core/ProgramPaths.h"

namespace vrh::win32ui {

// The windows the main window opens besides its own message boxes: the main window reaches
// every one of them through this class, each modal over it (a call returns when the player has
// closed the window). The deployment names the web sites they link to.
//
// Each is for now the simplest native form that shows the player the same texts: a message box,
// or the page opened in the player's browser through the desktop's "open" (OpenDocument, with
// the link policy of the launcher's pages). A window of its own replaces each in this class
// alone; the main window does not change.
class LauncherWindows {
 public:
  LauncherWindows(const std::filesystem::path& programDir, const Deployment& deployment);

  // The window the others are modal over.
  void SetOwner(HWND owner) { m_owner = owner; }

  // The updater-error dialog: the lines in a box with OK and Cancel; it has no check box yet,
  // so onDisableClick is never called.
  UpdaterErrorResult ShowUpdaterError(const std::vector<std::string>& lines,
                                      const std::function<void(bool checked)>& onDisableClick);
  // The network notice: its lines in a box; its check box is not there yet (false).
  bool ShowNetworkNotice(NoticeForm form);
  // The update news: the page in the player's browser.
  void ShowUpdateNewsPage(const std::string& address);
  // The game server's news: its text in a box titled by its caption.
  void ShowNewsText(const std::string& caption, const std::string& html);
  // The error report: where its copy lies, in a box.
  void ShowErrorReport(const OfferedReport& report);
  // The live chat: its page in the player's browser; no banner.
  void ShowLiveChat(const std::string& address, const std::string& bannerHtml);
  // The troubleshooting window: the web site's troubleshooting page in the player's browser,
  // closed as by its close box (kCancel).
  StepEnd ShowProblems();

 private:
  int Box(const std::string& text, const std::string& title, UINT buttons) const;
  static void OpenPage(const std::string& address);

  const ProgramPaths m_paths;
  const Deployment m_deployment;
  HWND m_owner = nullptr;
};

}  // namespace vrh::win32ui
