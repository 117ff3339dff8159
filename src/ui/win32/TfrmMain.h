#pragma once

#include <windows.h>

#include <filesystem>
#include <functional>
#include <optional>

#include "app/ButtonRouting.h"
#include "app/Clock.h"
#include "app/GameServerMonitor.h"
#include "app/LauncherView.h"
#include "app/ServerStatusLabels.h"
#include "app/SkinHover.h"
#include "app/WindowHandlers.h"
#include "ui/win32/DownloadPanelView.h"
#include "ui/win32/LauncherWindows.h"
#include "ui/win32/SkinCanvas.h"

namespace vrh::win32ui {

// The launcher's main window in Win32: a borderless 600 x 450 picture with nine image buttons,
// the status panel with its help lines and download progress, and the game server's status,
// all drawn from the layout table onto one double-buffered window. It draws what the launcher's
// behaviour tells it and forwards the player's input and its timers to that behaviour; it
// decides nothing itself. The other windows it reaches through LauncherWindows.
class TfrmMain final : public LauncherView, public ServerStatusLabels, public ButtonTargets {
 public:
  // What the window reaches outside itself.
  struct Seams {
    Clock& clock;
    // Ends the process at once with the status, skipping everything after the event loop.
    std::function<void(int status)> exitNow;
  };

  // Creates the window, hidden, from the layout table, the program directory's pictures
  // ("skin/") and click sound ("sounds/stoneclick.wav"); a missing picture leaves its place
  // dark or transparent.
  TfrmMain(const std::filesystem::path& programDir, Seams seams, LauncherWindows& windows);
  ~TfrmMain() override;
  TfrmMain(const TfrmMain&) = delete;
  TfrmMain& operator=(const TfrmMain&) = delete;

  HWND Handle() const { return m_window; }

  // DownloadPanel, drawn by the panel's own class
  void ShowPanel(int count, const std::string& title, const std::string& source) override {
    m_panel.ShowPanel(count, title, source);
  }
  void SetTitle(const std::string& title) override { m_panel.SetTitle(title); }
  void SetSource(const std::string& source) override { m_panel.SetSource(source); }
  void SetCurrentUpdate(int number) override { m_panel.SetCurrentUpdate(number); }
  void SetProgress(const DownloadProgress& progress) override { m_panel.SetProgress(progress); }
  void ShowClosingLine(const std::string& text) override { m_panel.ShowClosingLine(text); }
  void HideProgressParts() override { m_panel.HideProgressParts(); }

  // EventPump
  void ProcessPendingEvents() override;
  void Sleep(std::chrono::milliseconds duration) override { m_seams.clock.Sleep(duration); }
  // Handles the window's messages until done fires or limit has passed.
  void WaitUntilDone(std::chrono::milliseconds limit, DoneSignal& done) override;
  // The attached launcher's.
  std::stop_token Closing() const override;

  // MessageBoxes, the system's, titled "Varnholt"
  void ShowMessage(const std::string& text) override;
  bool AskYesNo(const std::string& question) override;

  // LauncherDialogs
  UpdaterErrorResult ShowUpdaterErrorDialog(
      const std::vector<std::string>& lines,
      const std::function<void(bool checked)>& onDisableClick) override {
    return m_windows.ShowUpdaterError(lines, onDisableClick);
  }
  bool ShowNetworkNotice(NoticeForm form) override { return m_windows.ShowNetworkNotice(form); }
  void ShowUpdateNewsPage(const std::string& address) override {
    m_windows.ShowUpdateNewsPage(address);
  }
  void ShowNewsText(const std::string& caption, const std::string& html) override {
    m_windows.ShowNewsText(caption, html);
  }
  void ShowErrorReport(const OfferedReport& report) override { m_windows.ShowErrorReport(report); }

  // MainWindow
  void SetPlayGameEnabled(bool enabled) override;
  void SetBusyCursor() override { SetPointer(LoadCursorW(nullptr, IDC_WAIT)); }
  // PlaySound, without waiting; a missing file or sound device is silence.
  void PlayClickSound() override;
  void StartUpdateTimer() override;
  void CloseMainWindow() override;
  // The desktop's "open" (OpenDocument); the outcome is not reported.
  void OpenDocument(const std::string& address) override;
  // Attaches the window to the launcher, starts the game server's check and the other timers,
  // shows the window and handles its messages until it closes.
  void RunEventLoop(Launcher& launcher) override;

  // ServerStatusLabels
  void SetOfflineLabelVisible(bool visible) override;
  void SetBlinkTimerEnabled(bool enabled) override;
  void StartRecheckTimer() override;
  void ShowPlayersOnline(const std::string& count) override;

  // ButtonTargets
  void ShowLiveChat(const std::string& address, const std::string& bannerHtml) override {
    m_windows.ShowLiveChat(address, bannerHtml);
  }
  StepEnd ShowProblemsWindow() override { return m_windows.ShowProblems(); }
  void ExitNow(int status) override { m_seams.exitNow(status); }

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
  void Paint();
  void Repaint() { InvalidateRect(m_window, nullptr, FALSE); }

  // The pointer's moves, crossings and clicks, rendered from the launcher's decisions.
  void MouseMove(POINT point);
  void Cross(const SkinHit& from, const SkinHit& to);
  void MouseUp(POINT point);
  void BtnMouseMove(LauncherButton button);
  void ImgBackgroundMouseMove();
  void Render(const SkinHover& hover);
  void SetForgotColour(const layout::Colour& colour);
  void SetPointer(HCURSOR cursor);
  void BtnClick(LauncherButton button);

  // Runs one of the launcher's handlers that process events while they wait, as the launcher's
  // WindowHandlers says; a close asked for meanwhile asks the launcher to close, which ends the
  // handler, and the window closes once no handler runs.
  void RunHandler(const std::function<void()>& handler);
  bool HandlerRuns() const { return m_handlers && m_handlers->Running(); }
  void CloseIfPending();
  void Close();
  void Timer(UINT_PTR id);

  Seams m_seams;
  LauncherWindows& m_windows;
  std::filesystem::path m_clickSound;
  SkinCanvas m_canvas;
  DownloadPanelView m_panel;
  HWND m_window = nullptr;
  HICON m_icon = nullptr;
  HCURSOR m_cursor = nullptr;

  Launcher* m_launcher = nullptr;
  std::optional<GameServerMonitor> m_monitor;
  std::optional<WindowHandlers> m_handlers;
  bool m_closePending = false;
  bool m_closed = false;
  // The button whose highlight shows, as last rendered.
  std::optional<LauncherButton> m_highlighted;
  // What the pointer is over, and what the left button was pressed on.
  SkinHit m_hover;
  std::optional<SkinHit> m_pressed;
};

}  // namespace vrh::win32ui
