#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "app/Clock.h"
#include "app/LauncherView.h"

namespace vrh::tools {

// The launcher's view on a terminal, for `vrhtool update`: the download display as a progress
// line on the error stream (redrawn in place on a terminal, left out otherwise), messages and
// dialogs printed as text, questions answered by a preset answer, else asked on the terminal,
// else No. The updater-error dialog is answered Cancel, or OK when the full patch is wanted.
class TerminalView : public LauncherView {
 public:
  struct Answers {
    std::optional<bool> yesNo;  // every question; none: ask on a terminal, else No
    bool downloadPatch = false;
  };

  TerminalView(Clock& clock, Answers answers, std::FILE* in = stdin, std::FILE* out = stderr);

  void ShowMessage(const std::string& text) override;
  void ShowPanel(int count, const std::string& title, const std::string& source) override;
  void SetTitle(const std::string& title) override;
  void SetSource(const std::string& source) override;
  void SetCurrentUpdate(int number) override;
  void SetProgress(const DownloadProgress& progress) override;
  void ShowClosingLine(const std::string& text) override;
  void HideProgressParts() override { m_panelShown = false; }
  bool AskYesNo(const std::string& question) override;
  UpdaterErrorResult ShowUpdaterErrorDialog(
      const std::vector<std::string>& lines,
      const std::function<void(bool checked)>& onDisableClick) override;
  bool ShowNetworkNotice(NoticeForm form) override;
  void ShowUpdateNewsPage(const std::string& address) override;
  void ShowNewsText(const std::string& caption, const std::string& html) override;
  // The update command never looks at the game server, so the report is never offered here.
  void ShowErrorReport(const OfferedReport&) override {}
  void SetPlayGameEnabled(bool) override {}
  void SetBusyCursor() override {}
  void PlayClickSound() override {}
  void StartUpdateTimer() override {}
  // The tool ends when the update sequence returns.
  void CloseMainWindow() override {}
  void OpenDocument(const std::string& address) override;
  // The tool runs the update sequence instead.
  void RunEventLoop(Launcher&) override {}
  void ProcessPendingEvents() override { std::fflush(m_out); }
  void Sleep(std::chrono::milliseconds duration) override { m_clock.Sleep(duration); }
  // Nothing to handle meanwhile: blocks until the worker is done or the limit has passed.
  void WaitUntilDone(std::chrono::milliseconds limit, DoneSignal& done) override {
    done.WaitFor(limit);
  }

 private:
  void Line(const std::string& text);
  // Ends a progress line drawn in place, so the next text starts on a line of its own.
  void EndProgressLine();
  std::string Heading() const;
  // Prints the heading unless it is the one printed last (a retry keeps its update number).
  void ShowHeading();

  Clock& m_clock;
  Answers m_answers;
  std::FILE* m_in;
  std::FILE* m_out;
  bool m_interactive;
  // Whether the panel's headings are shown: they are printed only then.
  bool m_panelShown = false;
  bool m_progressDrawn = false;
  std::string m_lastHeading;
  int m_current = 1;
  int m_count = 1;
  std::string m_title;
  std::string m_source;
  // The download being measured: when its first bytes were seen.
  Clock::TimePoint m_started{};
  int32_t m_lastReceived = 0;
};

// The figures of a progress line: "45% 1.2 MB of 2.6 MB, 300.0 KB/s, 5 s left".
std::string ProgressFigures(int64_t received, int64_t total, double seconds);

}  // namespace vrh::tools
