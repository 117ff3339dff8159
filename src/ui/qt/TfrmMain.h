#pragma once

#include <QLabel>
#include <QTimer>
#include <QWidget>

#include <array>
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
#include "ui/qt/ClickSound.h"
#include "ui/qt/DesktopOpener.h"
#include "ui/qt/DownloadPanelView.h"
#include "ui/qt/ModalBoxes.h"
#include "ui/qt/SkinBuilder.h"

namespace vrh::ui {

class TfrmProblems;
class TfrmSendErrorReport;
class TfrmProblemsWithUpdater;
class TfrmTCP_UDP_Information;

// The windows the main window opens, hidden between uses and reused.
class ReusedWindows {
 public:
  virtual TfrmProblems& Problems() = 0;
  virtual TfrmSendErrorReport& SendErrorReport() = 0;
  virtual TfrmProblemsWithUpdater& ProblemsWithUpdater() = 0;
  virtual TfrmTCP_UDP_Information& TcpUdpInformation() = 0;

 protected:
  ~ReusedWindows() = default;
};

// The launcher's main window: a borderless 600 x 450 picture with nine image buttons, the
// status panel with its help lines and download progress, and the game server's status. It
// draws what the launcher's behaviour tells it and forwards the player's input and its timers
// to that behaviour; it decides nothing itself.
class TfrmMain final : public QWidget,
                       public LauncherView,
                       public ServerStatusLabels,
                       public ButtonTargets {
  Q_OBJECT

 public:
  // What the window reaches outside itself; tests pass their own.
  struct Seams {
    Clock& clock;
    DesktopOpener& opener;
    ModalBoxes& boxes;
    // Ends the process at once with the status, skipping everything after the event loop.
    std::function<void(int status)> exitNow;
  };

  // Builds the skin from the layout table, the program directory's pictures ("skin/") and click
  // sound ("sounds/stoneclick.wav"); a missing picture leaves its place dark or transparent.
  TfrmMain(const std::filesystem::path& programDir, Seams seams);
  ~TfrmMain() override;

  void SetWindows(ReusedWindows& windows) { m_windows = &windows; }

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
  // A nested event loop, ended by a timer or by a queued call from the worker's thread.
  void WaitUntilDone(std::chrono::milliseconds limit, DoneSignal& done) override;
  // The attached launcher's.
  std::stop_token Closing() const override;

  // MessageBoxes
  void ShowMessage(const std::string& text) override;
  bool AskYesNo(const std::string& question) override;

  // LauncherDialogs
  UpdaterErrorResult ShowUpdaterErrorDialog(
      const std::vector<std::string>& lines,
      const std::function<void(bool checked)>& onDisableClick) override;
  bool ShowNetworkNotice(NoticeForm form) override;
  void ShowUpdateNewsPage(const std::string& address) override;
  void ShowNewsText(const std::string& caption, const std::string& html) override;
  void ShowErrorReport(const OfferedReport& report) override;

  // MainWindow
  void SetPlayGameEnabled(bool enabled) override;
  void SetBusyCursor() override;
  void PlayClickSound() override { m_mpClick.Play(); }
  void StartUpdateTimer() override { m_timer.start(); }
  void CloseMainWindow() override;
  void OpenDocument(const std::string& address) override { m_seams.opener.Open(address); }
  // Attaches the window to the launcher, starts the game server's check and the other timers,
  // shows the window and handles its events until it closes.
  void RunEventLoop(Launcher& launcher) override;
  // The window's handlers act on launcher from now on; RunEventLoop attaches it too.
  void Attach(Launcher& launcher);

  // ServerStatusLabels
  void SetOfflineLabelVisible(bool visible) override;
  void SetBlinkTimerEnabled(bool enabled) override;
  void StartRecheckTimer() override { m_tmrRecheckGameServer.start(); }
  void ShowPlayersOnline(const std::string& count) override;

  // ButtonTargets
  void ShowLiveChat(const std::string& address, const std::string& bannerHtml) override;
  StepEnd ShowProblemsWindow() override;
  void ExitNow(int status) override { m_seams.exitNow(status); }

 signals:
  // The window has closed: the launcher's event loop ends.
  void Closed();
  // The game server's check has ended, online or not.
  void ServerCheckDone();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void ConnectButtons();

  // Hover and leave, rendered from the launcher's decisions.
  void BtnMouseMove(LauncherButton button);
  void ImgBackgroundMouseMove();
  void Render(const SkinHover& hover);
  void SetForgotColour(const layout::Colour& colour);

  void BtnClick(LauncherButton button);
  void LblForgotClick();

  // Runs one of the launcher's handlers that process events while they wait, as the launcher's
  // WindowHandlers says; a close asked for meanwhile asks the launcher to close, which ends the
  // handler, and the window closes once no handler runs.
  void RunHandler(const std::function<void()>& handler);
  bool HandlerRuns() const { return m_handlers && m_handlers->Running(); }
  void CloseIfPending();
  // The dialogs and message boxes open over the window close as their close box would.
  static void RejectOpenDialogs();
  void TimerTimer();
  void TmrPingGameServerOnlineTimer();

  Seams m_seams;
  Launcher* m_launcher = nullptr;
  std::optional<GameServerMonitor> m_monitor;
  std::optional<WindowHandlers> m_handlers;
  ReusedWindows* m_windows = nullptr;
  bool m_closePending = false;

  SkinBuilder m_builder;
  MainSkin m_skin;
  DownloadPanelView m_panel;
  // The button whose highlight shows, as last rendered.
  std::optional<LauncherButton> m_highlighted;

  QTimer m_timer;
  QTimer m_tmrPingGameServerOnline;
  QTimer m_tmrGameServerOffline;
  QTimer m_tmrGaverServerOfflineTooLong;
  // A child of the window, found by its name "tmrRecheckGameServer".
  QTimer m_tmrRecheckGameServer;
  ClickSound m_mpClick;
};

}  // namespace vrh::ui
