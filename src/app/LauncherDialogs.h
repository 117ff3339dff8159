#pragma once

#include <functional>
#include <string>
#include <vector>

namespace vrh {

struct OfferedReport;

// How the updater-error dialog was closed. The close box counts as kCancel.
enum class UpdaterErrorResult { kOk, kCancel };

// The two forms of the network notice.
enum class NoticeForm { kAddress, kSlowServer };

// The launcher's dialogs by name, each modal: the call returns when the player has closed it.
class LauncherDialogs {
 public:
  virtual ~LauncherDialogs() = default;

  // The updater-error dialog showing lines. Each click on its check box "Disable Automatic
  // Update Errors From Being Displayed" calls onDisableClick with the box's new state before the
  // dialog closes. The box keeps its state between showings.
  virtual UpdaterErrorResult ShowUpdaterErrorDialog(
      const std::vector<std::string>& lines,
      const std::function<void(bool checked)>& onDisableClick) = 0;
  // The network notice in one of its forms; true when its check box "Do Not Display This
  // Message In The Future" is checked as it closes. The box keeps its state between showings.
  virtual bool ShowNetworkNotice(NoticeForm form) = 0;
  // The update-news window showing a web page.
  virtual void ShowUpdateNewsPage(const std::string& address) = 0;
  // The update-news window showing a news text with its caption.
  virtual void ShowNewsText(const std::string& caption, const std::string& html) = 0;
  // The error-report window, offering report's text for sending and telling where its copy
  // lies (ErrorReport.h).
  virtual void ShowErrorReport(const OfferedReport& report) = 0;
};

}  // namespace vrh
