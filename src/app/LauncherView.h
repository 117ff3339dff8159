#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/MessageSink.h"

namespace vrh {

// How the updater-error dialog was closed. The close box counts as kCancel.
enum class UpdaterErrorResult { kOk, kCancel };

// The two forms of the network notice.
enum class NoticeForm { kAddress, kSlowServer };

// The one way the launcher's behaviour reaches the player. The windows implement it with
// widgets, `vrhtool update` on a terminal, the tests with a scripted fake. Every call is made
// on the thread that runs the launcher's behaviour; modal calls return when the player has
// answered.
//
// ShowMessage (from MessageSink) is a message box with an OK button only.
class LauncherView : public MessageSink {
 public:
  // The download display: "Downloading Update ", update n of m, a title, a source line, a bar
  // and a percentage. StartDownloadDisplay sets n to 1; EndDownloadDisplay shows its closing
  // text ("Download Complete" for an empty one; a non-empty one stays for half a second) and
  // takes the progress parts down.
  virtual void StartDownloadDisplay(int count, const std::string& title,
                                    const std::string& source) = 0;
  virtual void SetDownloadTitle(const std::string& title) = 0;
  virtual void SetDownloadSource(const std::string& source) = 0;
  virtual void SetCurrentUpdate(int number) = 0;
  virtual void ShowDownloadProgress(int32_t received, int32_t total) = 0;
  virtual void EndDownloadDisplay(const std::string& text) = 0;
  // True between StartDownloadDisplay and EndDownloadDisplay.
  virtual bool IsDownloadDisplayUp() const = 0;

  // A confirmation box with the buttons Yes and No; true for Yes.
  virtual bool AskYesNo(const std::string& question) = 0;

  // The updater-error dialog, modal, showing lines. Each click on its check box "Disable
  // Automatic Update Errors From Being Displayed" calls onDisableClick with the box's new
  // state before the dialog closes. The box keeps its state between showings.
  virtual UpdaterErrorResult ShowUpdaterErrorDialog(
      const std::vector<std::string>& lines,
      const std::function<void(bool checked)>& onDisableClick) = 0;
  // The network notice in one of its forms, modal; true when its check box "Do Not Display
  // This Message In The Future" is checked as it closes. The box keeps its state between
  // showings.
  virtual bool ShowNetworkNotice(NoticeForm form) = 0;
  // The update-news window, modal: a web page, or a news text with its caption.
  virtual void ShowUpdateNewsPage(const std::string& address) = 0;
  virtual void ShowNewsText(const std::string& caption, const std::string& html) = 0;

  // The main window.
  virtual void SetPlayGameEnabled(bool enabled) = 0;
  virtual void SetBusyCursor() = 0;
  virtual void PlayClickSound() = 0;
  // Arms the one-shot timer whose handler runs the update sequence.
  virtual void StartUpdateTimer() = 0;
  // Closing the main window ends the launcher once control is back in its event loop.
  virtual void CloseMainWindow() = 0;

  // Opens a web address or a mailto: address with the desktop's handler; the outcome is not
  // reported.
  virtual void OpenDocument(const std::string& address) = 0;

  // Lets the window repaint and handle the player's input that is waiting.
  virtual void ProcessPendingEvents() = 0;
  // Waits without handling the player's input.
  virtual void Sleep(std::chrono::milliseconds duration) = 0;
};

}  // namespace vrh
