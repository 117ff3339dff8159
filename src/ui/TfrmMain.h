#pragma once

#include <QLabel>
#include <QTimer>
#include <QWidget>

#include <array>
#include <filesystem>
#include <functional>
#include <optional>

#include "app/Clock.h"
#include "app/GameServerMonitor.h"
#include "app/LauncherView.h"
#include "app/ServerStatusLabels.h"
#include "app/SkinHover.h"
#include "ui/ClickSound.h"
#include "ui/DesktopOpener.h"
#include "ui/ModalBoxes.h"
#include "ui/SkinImage.h"
#include "ui/SkinLabel.h"
#include "ui/SkinLayout.h"

namespace vrh::ui {

class TfrmProblems;
class TfrmSendErrorReport;
class TfrmProblemsWithUpdater;
class TfrmTCP_UDP_Information;

// The windows the program creates after the main window, hidden and reused.
struct ReusedWindows {
  TfrmProblems* problems = nullptr;
  TfrmSendErrorReport* sendErrorReport = nullptr;
  TfrmProblemsWithUpdater* problemsWithUpdater = nullptr;
  TfrmTCP_UDP_Information* tcpUdpInformation = nullptr;
};

// The launcher's main window: a borderless 600 x 450 picture with nine image buttons, the
// status panel with its help lines and download progress, and the game server's status. It
// draws what the launcher's behaviour tells it and forwards the player's input and its timers
// to that behaviour; it decides nothing itself.
class TfrmMain final : public QWidget, public LauncherView, public ServerStatusLabels {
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

  // Builds the skin from the program directory's pictures ("skin/") and click sound
  // ("sounds/stoneclick.wav"); a missing picture leaves its place dark or transparent.
  TfrmMain(const std::filesystem::path& programDir, Seams seams);
  ~TfrmMain() override;

  void SetWindows(const ReusedWindows& windows) { m_windows = windows; }

  // DownloadPanel
  void ShowPanel(int count, const std::string& title, const std::string& source) override;
  void SetTitle(const std::string& title) override;
  void SetSource(const std::string& source) override;
  void SetCurrentUpdate(int number) override;
  void SetProgress(const DownloadProgress& progress) override;
  void ShowClosingLine(const std::string& text) override;
  void HideProgressParts() override;

  // EventPump
  void ProcessPendingEvents() override;
  void Sleep(std::chrono::milliseconds duration) override { m_seams.clock.Sleep(duration); }
  // A nested event loop, ended by a timer or by a queued call from the worker's thread.
  void WaitUntilDone(std::chrono::milliseconds limit, DoneSignal& done) override;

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
  void ShowPlayersOnline(const std::string& count) override;

 signals:
  // The window has closed: the launcher's event loop ends.
  void Closed();
  // The game server's check has ended, online or not.
  void ServerCheckDone();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildSkin(const std::filesystem::path& skinDir);
  void BuildDownloadPanel(const std::filesystem::path& skinDir);
  void BuildStatusLabels();
  void ConnectButtons();
  QLabel* AddLabel(const char* name, const QString& text, const QFont& font, const QColor& color,
                   const QRect& area);
  SkinLabel* AddForgotLabel(const char* name, const QString& text, int top);
  SkinImage* AddImage(const char* name, const QRect& area, const std::filesystem::path& picture);

  // Hover and leave, rendered from the launcher's decisions.
  void BtnMouseMove(SkinImage* sender);
  void ImgBackgroundMouseMove();
  void Render(const SkinHover& hover);
  void SetForgotColour(const QColor& colour);

  void BtnClick(int tag);
  void BtnLiveChatClick();
  void BtnExitClick();
  void LblForgotClick();

  // Runs one of the launcher's handlers that process events while they wait: a close asked
  // for meanwhile waits until the handler is done, and Play Game is not taken twice.
  void RunHandler(const std::function<void()>& handler);
  void TimerTimer();
  void TmrPingGameServerOnlineTimer();

  Seams m_seams;
  Launcher* m_launcher = nullptr;
  std::optional<GameServerMonitor> m_monitor;
  ReusedWindows m_windows;
  int m_handlersRunning = 0;
  bool m_closePending = false;

  SkinImage* m_imgBackground = nullptr;
  std::array<SkinImage*, kButtonCount> m_hoverImages{};  // HoverImages, by Tag - 1
  std::array<SkinImage*, kButtonCount> m_buttons{};
  SkinImage* m_imgStatus = nullptr;
  std::array<QLabel*, 4> m_lblHelp{};
  QLabel* m_lblDownloadingUpdate = nullptr;
  QLabel* m_lblCurrentUpdate = nullptr;
  QLabel* m_lblOf = nullptr;
  QLabel* m_lblNumUpdates = nullptr;
  SkinImage* m_imgDownloadBarBg = nullptr;
  SkinImage* m_imgDownloadBar = nullptr;
  QLabel* m_lblPercentFinished = nullptr;
  std::array<SkinLabel*, 3> m_lblForgot{};
  QLabel* m_lblGameServerOffline = nullptr;
  QLabel* m_lblPeopleOnline = nullptr;
  QLabel* m_lblPeopleOnlineDisp = nullptr;

  QTimer m_timer;
  QTimer m_tmrPingGameServerOnline;
  QTimer m_tmrGameServerOffline;
  QTimer m_tmrGaverServerOfflineTooLong;
  ClickSound m_mpClick;
};

}  // namespace vrh::ui
