#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "app/ButtonRouting.h"
#include "app/ErrorReport.h"
#include "app/LauncherView.h"

namespace vrh::test {

// A scripted player: answers from queues, records every call as a line of text. The polls of a
// wait (SetProgress, ProcessPendingEvents, WaitUntilDone) are counted, not recorded, so the record
// shows what the player sees in order.
class FakeView : public LauncherView, public ButtonTargets {
 public:
  // Answers, taken from the front; an empty queue answers No / Cancel / unchecked.
  std::deque<bool> yesNoAnswers;
  std::deque<UpdaterErrorResult> errorDialogResults;
  // Check-box clicks made in the next updater-error dialog, each the box's new state.
  std::vector<bool> errorDialogClicks;
  std::deque<bool> noticeChecked;
  // Whether the troubleshooting window closes with OK.
  std::deque<StepEnd> problemsResults;

  std::vector<std::string> calls;
  std::vector<std::string> errorDialogLines;
  std::vector<OfferedReport> reports;
  int progressCalls = 0;
  DownloadProgress lastProgress;
  int pendingEventCalls = 0;
  int polls = 0;
  int eventLoops = 0;
  bool closed = false;
  std::string chatBanner;
  std::vector<int> exits;
  // Called after each recorded call, to look at the files at that moment.
  std::function<void(const std::string& call)> onCall;
  // Called at each ProcessPendingEvents, as the window's event handlers would run.
  std::function<void()> onPendingEvents;

  void Record(std::string call) {
    calls.push_back(std::move(call));
    if (onCall) onCall(calls.back());
  }

  void ShowMessage(const std::string& text) override { Record("ShowMessage(" + text + ")"); }

  void ShowPanel(int count, const std::string& title, const std::string& source) override {
    Record("ShowPanel(" + std::to_string(count) + ", " + title + ", " + source + ")");
  }
  void SetTitle(const std::string& title) override { Record("SetTitle(" + title + ")"); }
  void SetSource(const std::string& source) override { Record("SetSource(" + source + ")"); }
  void SetCurrentUpdate(int number) override {
    Record("SetCurrentUpdate(" + std::to_string(number) + ")");
  }
  void SetProgress(const DownloadProgress& progress) override {
    ++progressCalls;
    lastProgress = progress;
  }
  void ShowClosingLine(const std::string& text) override {
    Record("ShowClosingLine(" + text + ")");
  }
  void HideProgressParts() override { Record("HideProgressParts"); }

  bool AskYesNo(const std::string& question) override {
    const bool yes = Take(yesNoAnswers, false);
    Record("AskYesNo(" + question + ") -> " + (yes ? "Yes" : "No"));
    return yes;
  }

  UpdaterErrorResult ShowUpdaterErrorDialog(
      const std::vector<std::string>& lines,
      const std::function<void(bool checked)>& onDisableClick) override {
    errorDialogLines = lines;
    for (bool checked : errorDialogClicks) onDisableClick(checked);
    errorDialogClicks.clear();
    const UpdaterErrorResult result = Take(errorDialogResults, UpdaterErrorResult::kCancel);
    Record(std::string("ShowUpdaterErrorDialog -> ") +
           (result == UpdaterErrorResult::kOk ? "OK" : "Cancel"));
    return result;
  }
  bool ShowNetworkNotice(NoticeForm form) override {
    const bool checked = Take(noticeChecked, false);
    Record(std::string("ShowNetworkNotice(") +
           (form == NoticeForm::kAddress ? "address" : "slow server") + ")");
    return checked;
  }
  void ShowUpdateNewsPage(const std::string& address) override {
    Record("ShowUpdateNewsPage(" + address + ")");
  }
  void ShowNewsText(const std::string& caption, const std::string& html) override {
    Record("ShowNewsText(" + caption + ", " + html + ")");
  }

  void ShowErrorReport(const OfferedReport& report) override {
    reports.push_back(report);
    Record("ShowErrorReport");
  }

  void SetPlayGameEnabled(bool enabled) override {
    Record(std::string("SetPlayGameEnabled(") + (enabled ? "true" : "false") + ")");
  }
  void SetBusyCursor() override { Record("SetBusyCursor"); }
  void PlayClickSound() override { Record("PlayClickSound"); }
  void StartUpdateTimer() override { Record("StartUpdateTimer"); }
  void CloseMainWindow() override {
    closed = true;
    Record("CloseMainWindow");
  }
  void OpenDocument(const std::string& address) override {
    Record("OpenDocument(" + address + ")");
  }
  void RunEventLoop(Launcher&) override { ++eventLoops; }

  void ShowLiveChat(const std::string& address, const std::string& bannerHtml) override {
    chatBanner = bannerHtml;
    Record("ShowLiveChat(" + address + ")");
  }
  StepEnd ShowProblemsWindow() override {
    const StepEnd end = Take(problemsResults, StepEnd::kCancel);
    Record(std::string("ShowProblemsWindow -> ") +
           (end == StepEnd::kOk ? "OK" : end == StepEnd::kRepair ? "Repair" : "Cancel"));
    return end;
  }
  void ExitNow(int status) override {
    exits.push_back(status);
    Record("ExitNow(" + std::to_string(status) + ")");
  }

  void ProcessPendingEvents() override {
    ++pendingEventCalls;
    if (onPendingEvents) onPendingEvents();
  }
  void Sleep(std::chrono::milliseconds duration) override {
    Record("Sleep(" + std::to_string(duration.count()) + ")");
  }
  // A poll waits a moment instead of the interval, so the window's events come often.
  void WaitUntilDone(std::chrono::milliseconds, DoneSignal& done) override {
    ++polls;
    done.WaitFor(std::chrono::milliseconds(1));
  }

 private:
  template <typename T>
  static T Take(std::deque<T>& answers, T otherwise) {
    if (answers.empty()) return otherwise;
    T answer = answers.front();
    answers.pop_front();
    return answer;
  }
};

}  // namespace vrh::test
