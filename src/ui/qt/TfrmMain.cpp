/*
 * The frameless, fixed-size main window: it owns the skin widgets, connects their signals to hover
 * and click handling, and runs the launcher's event loop. RunEventLoop attaches a Launcher, which
 * creates the monitor and the handlers the timers and buttons use. It then spins a local loop
 * until Closed, and afterwards drops them and nulls m_launcher, which each pointer handler checks
 * first. Timer work passes through RunHandler. A close asked for while a handler runs waits in
 * m_closePending until CloseIfPending.
 */
#include "ui/qt/TfrmMain.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QEventLoop>
#include <QGuiApplication>
#include <QIcon>
#include <QPixmap>
#include <QScreen>

#include <chrono>
#include <memory>

#include "app/Launcher.h"
#include "app/UpdateSequence.h"
#include "core/FileNames.h"
#include "core/ProgramPaths.h"
#include "ui/qt/AfterFirstFrame.h"
#include "ui/qt/PageWindows.h"
#include "ui/qt/PngLoader.h"
#include "ui/qt/TfrmProblems.h"
#include "ui/qt/TfrmProblemsWithUpdater.h"
#include "ui/qt/TfrmSendErrorReport.h"
#include "ui/qt/TfrmTCP_UDP_Information.h"

namespace vrh::ui {

namespace {

// When a window that shows no frame asks the game server anyway.
constexpr std::chrono::milliseconds kUndrawnWindowCheck{250};

// fromStdString reads the bytes as UTF-8.
QString Text(const std::string& text) {
  return QString::fromStdString(text);
}

}  // namespace

TfrmMain::TfrmMain(const std::filesystem::path& programDir, Seams seams)
    : QWidget(nullptr, Qt::FramelessWindowHint),
      m_seams(std::move(seams)),
      m_builder(*this, ProgramPaths(programDir).Resolve("skin")),
      m_skin(m_builder),
      m_panel(m_skin),
      m_mpClick(ProgramPaths(programDir).ClickSound()) {
  setObjectName("TfrmMain");
  setWindowTitle(layout::kWindowTitle);
  setFixedSize(layout::kClientWidth, layout::kClientHeight);
  // Centres the window on the primary screen's free area; without a screen it keeps its default
  // position.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    move(screen->availableGeometry().center() - rect().center());
  }
  // The icon is not part of the frame: it is read once the frame is shown.
  new AfterFirstFrame(*this, [this, icon = ResolveNoCase(ProgramPaths(programDir).Resolve("skin"),
                                                         layout::kIconFile)] {
    // A missing or unreadable PNG gives a null image, and so an empty icon.
    setWindowIcon(QIcon(QPixmap::fromImage(PngLoader::Load(icon))));
  });
  ConnectButtons();

  m_timer.setSingleShot(true);
  m_timer.setInterval(1);
  m_tmrPingGameServerOnline.setSingleShot(true);
  m_tmrPingGameServerOnline.setInterval(1);
  // Not single-shot: it repeats at kBlinkInterval for as long as it runs.
  m_tmrGameServerOffline.setInterval(kBlinkInterval);
  m_tmrGaverServerOfflineTooLong.setSingleShot(true);
  m_tmrGaverServerOfflineTooLong.setInterval(kOfflineTooLong);
  m_tmrRecheckGameServer.setParent(this);
  m_tmrRecheckGameServer.setObjectName("tmrRecheckGameServer");
  m_tmrRecheckGameServer.setSingleShot(true);
  m_tmrRecheckGameServer.setInterval(kRecheckInterval);
  connect(&m_timer, &QTimer::timeout, this, &TfrmMain::TimerTimer);
  connect(&m_tmrPingGameServerOnline, &QTimer::timeout, this,
          &TfrmMain::TmrPingGameServerOnlineTimer);
  connect(&m_tmrGameServerOffline, &QTimer::timeout, this, [this] { m_monitor->BlinkTick(); });
  // These ticks go through RunHandler, so what they throw is shown, and a close asked for
  // meanwhile is carried out afterwards.
  connect(&m_tmrGaverServerOfflineTooLong, &QTimer::timeout, this,
          [this] { RunHandler([this] { m_monitor->OfflineTooLongTick(); }); });
  connect(&m_tmrRecheckGameServer, &QTimer::timeout, this,
          [this] { RunHandler([this] { m_monitor->RecheckTick(); }); });
}

TfrmMain::~TfrmMain() {
  // The click sound is closed before the members are destroyed.
  m_mpClick.Close();
}

void TfrmMain::ConnectButtons() {
  connect(m_skin.background, &SkinImage::MouseMoved, this, &TfrmMain::ImgBackgroundMouseMove);
  for (const layout::Button& layout : layout::kButtons) {
    const LauncherButton button = layout.button;
    SkinImage* area = m_skin.buttons[IndexOf(button)];
    SkinImage* highlight = m_skin.highlights[IndexOf(button)];
    connect(area, &SkinImage::MouseMoved, this, [this, button] { BtnMouseMove(button); });
    // Moves reach a highlight only where no click area lies above it, so they count as leaving the
    // buttons.
    connect(highlight, &SkinImage::MouseMoved, this, &TfrmMain::ImgBackgroundMouseMove);
    connect(area, &SkinImage::Clicked, this, [this, button] { BtnClick(button); });
    // Only buttons for which HighlightTakesClicks says so also take clicks on their highlight.
    if (HighlightTakesClicks(button)) {
      connect(highlight, &SkinImage::Clicked, this, [this, button] { BtnClick(button); });
    }
    for (const bool entered : {true, false}) {
      // A nullopt for this crossing leaves the highlight as it is; a value sets its visibility.
      if (const std::optional<bool> shown = HighlightOnCrossing(button, entered)) {
        connect(area, entered ? &SkinImage::Entered : &SkinImage::Left, highlight,
                [highlight, shown = *shown] { highlight->setVisible(shown); });
      }
    }
  }
  for (SkinLabel* label : m_skin.forgot) {
    // Entering any one of the three lines recolours all of them. Leaving restores the colour of
    // the first line's layout entry.
    connect(label, &SkinLabel::Entered, this,
            [this] { SetForgotColour(layout::kForgotHoverColour); });
    connect(label, &SkinLabel::Left, this,
            [this] { SetForgotColour(layout::kForgotLines[0].colour); });
    connect(label, &SkinLabel::Clicked, this, &TfrmMain::LblForgotClick);
  }
}

void TfrmMain::SetForgotColour(const layout::Colour& colour) {
  for (SkinLabel* label : m_skin.forgot) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, ColourOf(colour));
    label->setPalette(palette);
  }
}

void TfrmMain::BtnMouseMove(LauncherButton button) {
  // Pointer moves do nothing until a launcher is attached. HoverOver then decides from the button,
  // whether the display is up, and the play state.
  if (m_launcher == nullptr) return;
  Render(HoverOver(button, m_launcher->Display().IsUp(), m_launcher->Play()));
}

void TfrmMain::ImgBackgroundMouseMove() {
  if (m_launcher != nullptr) Render(LeaveButtons(m_launcher->Display().IsUp()));
}

void TfrmMain::Render(const SkinHover& hover) {
  // Remembered so that SetPlayGameEnabled can tell what is highlighted.
  m_highlighted = hover.highlight;
  for (const layout::Button& layout : layout::kButtons) {
    // Only the highlight that hover names is shown; every other one hides, and all of them do when
    // it names none.
    m_skin.highlights[IndexOf(layout.button)]->setVisible(layout.button == hover.highlight);
  }
  // kShow shows only the panel. kHide also hides the update counters and every help line. Any
  // other value leaves them all as they are.
  if (hover.panel == StatusPanel::kShow) {
    m_skin.status->show();
  } else if (hover.panel == StatusPanel::kHide) {
    for (QWidget* part :
         {static_cast<QWidget*>(m_skin.currentUpdate), static_cast<QWidget*>(m_skin.of),
          static_cast<QWidget*>(m_skin.numUpdates), static_cast<QWidget*>(m_skin.status)}) {
      part->hide();
    }
    for (QLabel* help : m_skin.help) help->hide();
  }
  if (hover.help) {
    // Only the first hover.help->size() lines are rewritten and shown; the rest keep their current
    // state.
    for (size_t i = 0; i < hover.help->size(); ++i) {
      m_skin.help[i]->setText(Text((*hover.help)[i]));
      m_skin.help[i]->show();
    }
  }
  // With no cursor in hover, the current cursor stays.
  if (hover.cursor) {
    setCursor(*hover.cursor == PointerCursor::kHand ? Qt::PointingHandCursor : Qt::ArrowCursor);
  }
}

void TfrmMain::BtnClick(LauncherButton button) {
  // No handlers exist before Attach or after the loop ends, so clicks then are ignored.
  if (!m_handlers) return;
  m_handlers->Click(button);
  // A close asked for during the click is carried out here, once the handler has returned.
  CloseIfPending();
}

void TfrmMain::LblForgotClick() {
  if (m_launcher != nullptr) lblForgotClick(m_launcher->Window(), m_launcher->State().deployment);
}

void TfrmMain::ProcessPendingEvents() {
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void TfrmMain::WaitUntilDone(std::chrono::milliseconds limit, DoneSignal& done) {
  // A nested loop ends when the limit passes or done wakes it. The wake is posted as a queued
  // call, so the loop quits from its own thread whichever thread signals done.
  QEventLoop loop;
  QTimer::singleShot(limit, &loop, &QEventLoop::quit);
  const DoneSignal::Wake wake(
      done, [&loop] { QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection); });
  loop.exec();
}

std::stop_token TfrmMain::Closing() const {
  // Without a launcher, a default stop_token is returned, which has no state and never reports a
  // stop.
  return m_launcher != nullptr ? m_launcher->State().Closing.get_token() : std::stop_token();
}

void TfrmMain::ShowMessage(const std::string& text) {
  m_seams.boxes.Inform(this, Text(text));
}

bool TfrmMain::AskYesNo(const std::string& question) {
  return m_seams.boxes.Confirm(this, Text(question));
}

UpdaterErrorResult TfrmMain::ShowUpdaterErrorDialog(
    const std::vector<std::string>& lines, const std::function<void(bool)>& onDisableClick) {
  // m_windows is the object LauncherWindows passes to SetWindows in its constructor. Its windows
  // are made on first use and reused.
  return m_windows->ProblemsWithUpdater().ShowError(lines, onDisableClick);
}

bool TfrmMain::ShowNetworkNotice(NoticeForm form) {
  return m_windows->TcpUdpInformation().ShowForm(form);
}

// A fresh chat window every time, freed when it closes.
void TfrmMain::ShowLiveChat(const std::string& address, const std::string& bannerHtml) {
  // The first call loads vrh_pages and throws std::runtime_error if it cannot.
  const std::unique_ptr<QDialog> chat =
      LoadedPageWindows().CreateChat(address, bannerHtml, m_seams.opener, this);
  // Blocks until the chat closes; the unique_ptr then frees it.
  m_seams.boxes.RunDialog(*chat);
}

StepEnd TfrmMain::ShowProblemsWindow() {
  return m_windows->Problems().ShowModal();
}

void TfrmMain::ShowUpdateNewsPage(const std::string& address) {
  const std::unique_ptr<UpdateNewsWindow> news =
      LoadedPageWindows().CreateUpdateNews(m_seams.opener, this);
  // Navigation starts before the modal run, so the page loads while the dialog is shown.
  news->Navigate(address);
  m_seams.boxes.RunDialog(*news);
}

void TfrmMain::ShowNewsText(const std::string& caption, const std::string& html) {
  const std::unique_ptr<UpdateNewsWindow> news =
      LoadedPageWindows().CreateUpdateNews(m_seams.opener, this);
  news->ShowNews(caption, html);
  m_seams.boxes.RunDialog(*news);
}

void TfrmMain::ShowErrorReport(const OfferedReport& report) {
  m_windows->SendErrorReport().Offer(report);
}

// A disabled button gets no pointer moves, so what it showed is taken away with it.
void TfrmMain::SetPlayGameEnabled(bool enabled) {
  m_skin.buttons[IndexOf(LauncherButton::kPlayGame)]->setEnabled(enabled);
  if (enabled || m_launcher == nullptr) return;
  // Given what is highlighted now, ButtonDisabled may return a hover state to draw; a nullopt
  // changes nothing.
  if (const std::optional<SkinHover> hover =
          ButtonDisabled(LauncherButton::kPlayGame, m_highlighted, m_launcher->Display().IsUp())) {
    Render(*hover);
  }
}

void TfrmMain::SetBusyCursor() {
  setCursor(Qt::WaitCursor);
}

void TfrmMain::CloseMainWindow() {
  // Inside a handler, closing now would pull the window away mid-run, so it is marked and done by
  // CloseIfPending.
  if (HandlerRuns()) {
    m_closePending = true;
  } else {
    close();
  }
}

void TfrmMain::Attach(Launcher& launcher) {
  m_launcher = &launcher;
  // The monitor and handlers are built over this launcher and live until RunEventLoop returns.
  m_monitor.emplace(launcher, *this);
  m_handlers.emplace(launcher, *this, *this);
}

void TfrmMain::RunEventLoop(Launcher& launcher) {
  Attach(launcher);
  QEventLoop loop;
  connect(this, &TfrmMain::Closed, &loop, &QEventLoop::quit);
  // The game server is asked right after the window's first frame, which needs no answer; a
  // window that is not drawn (started minimised, say) asks kUndrawnWindowCheck after start.
  m_tmrPingGameServerOnline.start(kUndrawnWindowCheck);
  new AfterFirstFrame(*this, [this] {
    // If the first frame comes within 250 ms, the waiting check is moved up to 1 ms. If it has
    // already fired, isActive is false and nothing restarts.
    if (m_tmrPingGameServerOnline.isActive()) m_tmrPingGameServerOnline.start(1);
  });
  m_tmrGameServerOffline.start();
  m_tmrGaverServerOfflineTooLong.start();
  show();
  // Returns when closeEvent accepts and emits Closed.
  loop.exec();
  // Afterwards, pointer moves, clicks and Closing see no launcher and do nothing.
  m_handlers.reset();
  m_monitor.reset();
  m_launcher = nullptr;
}

void TfrmMain::SetOfflineLabelVisible(bool visible) {
  m_skin.gameServerOffline->setVisible(visible);
}

void TfrmMain::SetBlinkTimerEnabled(bool enabled) {
  if (enabled) {
    m_tmrGameServerOffline.start();
  } else {
    m_tmrGameServerOffline.stop();
  }
}

void TfrmMain::ShowPlayersOnline(const std::string& count) {
  m_skin.peopleOnline->setText(Text(count));
  // The count's text changes width, so the label is refitted to it each time.
  m_skin.peopleOnline->adjustSize();
  m_skin.peopleOnline->show();
  m_skin.peopleOnlineDisp->show();
}

void TfrmMain::closeEvent(QCloseEvent* event) {
  // While a handler runs, the close is refused. The launcher's Closing token is stopped, open
  // dialogs are rejected so their modal loops return, and the window is hidden. CloseIfPending
  // then closes it once the handler returns.
  if (HandlerRuns()) {
    event->ignore();
    m_closePending = true;
    if (m_launcher != nullptr) m_launcher->RequestClose();
    RejectOpenDialogs();
    hide();
    return;
  }
  event->accept();
  m_closePending = false;
  // Every timer stops before Closed, so no tick reaches the monitor after the loop ends.
  m_timer.stop();
  m_tmrPingGameServerOnline.stop();
  m_tmrGameServerOffline.stop();
  m_tmrGaverServerOfflineTooLong.stop();
  m_tmrRecheckGameServer.stop();
  emit Closed();
}

// Nothing a handler throws crosses Qt's event loop: WindowHandlers shows it.
void TfrmMain::RunHandler(const std::function<void()>& handler) {
  m_handlers->Run(handler);
  CloseIfPending();
}

void TfrmMain::CloseIfPending() {
  // Called after each handler; does nothing unless a close was deferred.
  if (m_closePending && !HandlerRuns()) close();
}

void TfrmMain::RejectOpenDialogs() {
  for (QWidget* window : QApplication::topLevelWidgets()) {
    auto* dialog = qobject_cast<QDialog*>(window);
    // Rejecting a visible dialog ends its exec loop, letting a handler blocked in it return.
    if (dialog != nullptr && dialog->isVisible()) dialog->reject();
  }
}

void TfrmMain::TimerTimer() {
  // Runs the launcher's update sequence inside RunHandler.
  RunHandler([this] { UpdateSequence(*m_launcher).Run(); });
}

void TfrmMain::TmrPingGameServerOnlineTimer() {
  RunHandler([this] { m_monitor->Check(); });
  // Emitted after the check has finished, whether it returned or threw, since RunHandler keeps
  // exceptions from leaving it.
  emit ServerCheckDone();
}

}  // namespace vrh::ui
