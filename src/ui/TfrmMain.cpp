/*
 * Builds the launcher's frameless 600×450 main window from the skin folder and the kSkinButtons
 * table: a background, highlight pictures, a status panel with its help and download texts, status
 * labels, and transparent click areas stacked on top. Pointer moves and clicks go to the attached
 * Launcher, which decides what to show, which page to open, and when to run an update, the
 * Problems dialog or the game. The launcher calls the other public methods to show download
 * progress, messages and dialogs. Clicks are ignored until Attach or RunEventLoop has given the
 * window a launcher. m_handlersRunning and m_closePending hold a close back until every running
 * handler has returned.
 */
#include "ui/TfrmMain.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QIcon>
#include <QScreen>

#include <algorithm>

#include "app/GameLaunch.h"
#include "app/Launcher.h"
#include "app/Troubleshooting.h"
#include "app/UpdateSequence.h"
#include "app/WebWindows.h"
#include "core/FileNames.h"
#include "core/ProgramPaths.h"
#include "ui/JpegLoader.h"
#include "ui/TfrmChat.h"
#include "ui/TfrmProblems.h"
#include "ui/TfrmProblemsWithUpdater.h"
#include "ui/TfrmSendErrorReport.h"
#include "ui/TfrmTCP_UDP_Information.h"
#include "ui/TfrmUpdateNews.h"

namespace vrh::ui {

// m_buttons and m_hoverImages are indexed by tag - 1. A table entry added without raising
// kButtonCount stops the build.
static_assert(kSkinButtons.size() == kButtonCount, "one layout entry for every Tag");

namespace {

constexpr int kClientWidth = 600;
constexpr int kClientHeight = 450;
// Metric-compatible stand-ins for the layout's MS Sans Serif and Times New Roman.
constexpr const char* kSansSerif = "Liberation Sans";
constexpr const char* kSerif = "Liberation Serif";
const QColor kLime(0, 255, 0);
const QColor kRed(255, 0, 0);
const QColor kWhite(255, 255, 255);
// Drawn where the background picture is missing.
const QColor kPlainBackground(24, 20, 18);

// The panel runs from y 146 to 281, so the help rows (186 to 252) and the bar (256 to 278) sit
// inside it.
constexpr QRect kStatusArea(160, 146, 410, 135);
constexpr QRect kBarArea(215, 256, 300, 22);
// The filled bar's width when it is first created, before any progress arrives.
constexpr int kFirstBarWidth = 15;
constexpr int kHelpLeft = 168;
// The four help rows are 16 pixels apart.
constexpr int kHelpTops[4] = {186, 202, 218, 234};
constexpr int kHelpWidth = 393;
constexpr int kHelpHeight = 18;

QFont Font(const char* family, int pixels, bool bold = false, bool italic = false) {
  QFont font(QString::fromLatin1(family));
  font.setPixelSize(pixels);
  font.setBold(bold);
  font.setItalic(italic);
  return font;
}

QString Text(const std::string& text) {
  return QString::fromStdString(text);
}

// A label that grows with its text, as the layout's auto-sized labels do.
void SetAutoSizedText(QLabel* label, const QString& text) {
  // adjustSize makes the label fit its new text, for example when the count goes from "9" to "10".
  label->setText(text);
  label->adjustSize();
}

}  // namespace

// The build order sets the stacking order, because later siblings are painted above earlier ones.
// ConnectButtons needs every part to exist, so it runs last.
TfrmMain::TfrmMain(const std::filesystem::path& programDir, Seams seams)
    : QWidget(nullptr, Qt::FramelessWindowHint),
      m_seams(std::move(seams)),
      m_mpClick(ProgramPaths(programDir).ClickSound()) {
  setObjectName("TfrmMain");
  setWindowTitle("Varnholt");
  setFixedSize(kClientWidth, kClientHeight);
  // Centred on the primary screen's free area. With no screen, Qt's default position stays.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    move(screen->availableGeometry().center() - rect().center());
  }
  const std::filesystem::path skinDir = ProgramPaths(programDir).Resolve("skin");
  setWindowIcon(QIcon(QString::fromStdString(ResolveNoCase(skinDir, "icon.png").string())));
  BuildSkin(skinDir);
  BuildDownloadPanel(skinDir);
  BuildStatusLabels();
  ConnectButtons();

  // Timers are only set up here. RunEventLoop starts three of them; m_timer is not started in this
  // constructor.
  m_timer.setSingleShot(true);
  m_timer.setInterval(1);
  m_tmrPingGameServerOnline.setSingleShot(true);
  m_tmrPingGameServerOnline.setInterval(1);
  m_tmrGameServerOffline.setInterval(kBlinkInterval);
  m_tmrGaverServerOfflineTooLong.setSingleShot(true);
  m_tmrGaverServerOfflineTooLong.setInterval(kOfflineTooLong);
  connect(&m_timer, &QTimer::timeout, this, &TfrmMain::TimerTimer);
  connect(&m_tmrPingGameServerOnline, &QTimer::timeout, this,
          &TfrmMain::TmrPingGameServerOnlineTimer);
  connect(&m_tmrGameServerOffline, &QTimer::timeout, this, [this] { m_monitor->BlinkTick(); });
  connect(&m_tmrGaverServerOfflineTooLong, &QTimer::timeout, this,
          [this] { RunHandler([this] { m_monitor->OfflineTooLongTick(); }); });
}

TfrmMain::~TfrmMain() {
  // Stops the sound before the members are destroyed.
  m_mpClick.Close();
}

SkinImage* TfrmMain::AddImage(const char* name, const QRect& area,
                              const std::filesystem::path& picture) {
  auto* image = new SkinImage(area, this);
  image->setObjectName(name);
  // An empty path leaves a picture-less SkinImage, which is a transparent click area.
  if (!picture.empty()) image->SetPicture(JpegLoader::Load(picture));
  return image;
}

QLabel* TfrmMain::AddLabel(const char* name, const QString& text, const QFont& font,
                           const QColor& color, const QRect& area) {
  auto* label = new QLabel(text, this);
  label->setObjectName(name);
  label->setFont(font);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, color);
  label->setPalette(palette);
  // A zero-sized area means "place at its top-left and fit to the text". For example, QRect(170,
  // 153, 0, 0) puts "Downloading Update " at (170, 153) at its natural size. A real area, such as
  // a 393×18 help row, fixes the geometry.
  if (area.isEmpty()) {
    label->move(area.topLeft());
    label->adjustSize();
  } else {
    label->setGeometry(area);
  }
  return label;
}

// Drawing order, bottom to top: the background, the highlights, the status panel with its
// texts, the status labels, and the click areas over everything.
void TfrmMain::BuildSkin(const std::filesystem::path& skinDir) {
  // Created first so it lies at the bottom. Where background.jpg is missing, it is filled with
  // kPlainBackground.
  m_imgBackground = AddImage("imgBackground", rect(), ResolveNoCase(skinDir, "background.jpg"));
  m_imgBackground->SetFill(kPlainBackground);
  for (const SkinButton& button : kSkinButtons) {
    SkinImage* hover =
        AddImage(button.hover, button.hoverArea, ResolveNoCase(skinDir, button.picture));
    hover->SetTag(button.tag);
    // Tags 4, 8 and 9 start hidden; the rest show their highlight at start.
    hover->setVisible(button.shownAtStart);
    // Tag 1 goes to slot 0 and tag 9 to slot 8.
    m_hoverImages[button.tag - 1] = hover;
  }
  m_imgStatus = AddImage("imgStatus", kStatusArea, ResolveNoCase(skinDir, "status.jpg"));
  m_imgStatus->hide();
  for (int line = 0; line < 4; ++line) {
    const std::string name = "lblHelp" + std::to_string(line + 1);
    QLabel* help = AddLabel(name.c_str(), QString(), Font(kSerif, 15), kWhite,
                            QRect(kHelpLeft, kHelpTops[line], kHelpWidth, kHelpHeight));
    help->setAlignment(Qt::AlignCenter);
    // Only the first help row is visible at start.
    help->setVisible(line == 0);
    m_lblHelp[line] = help;
  }
}

void TfrmMain::BuildDownloadPanel(const std::filesystem::path& skinDir) {
  m_lblDownloadingUpdate = AddLabel("lblDownloadingUpdate", "Downloading Update ",
                                    Font(kSansSerif, 20, true), kRed, QRect(170, 153, 0, 0));
  m_lblCurrentUpdate =
      AddLabel("lblCurrentUpdate", "1", Font(kSansSerif, 13), kWhite, QRect(202, 175, 0, 0));
  m_lblOf = AddLabel("lblOf", "of", Font(kSansSerif, 13), kWhite, QRect(226, 175, 0, 0));
  m_lblNumUpdates =
      AddLabel("lblNumUpdates", "1", Font(kSansSerif, 13), kWhite, QRect(250, 175, 0, 0));
  m_imgDownloadBarBg =
      AddImage("imgDownloadBarBg", kBarArea, ResolveNoCase(skinDir, "bar_empty.jpg"));
  // The filled bar starts at the empty bar's top-left, 15 pixels wide. Being created after the
  // empty bar, it paints above it; SetProgress later changes only its width.
  m_imgDownloadBar =
      AddImage("imgDownloadBar", QRect(kBarArea.topLeft(), QSize(kFirstBarWidth, 22)),
               ResolveNoCase(skinDir, "bar_full.jpg"));
  m_lblPercentFinished = AddLabel("lblPercentFinished", "10%", Font(kSerif, 12), kWhite,
                                  QRect(kHelpLeft, 259, kHelpWidth, kHelpHeight));
  m_lblPercentFinished->setAlignment(Qt::AlignCenter);
  // The whole download panel stays hidden until ShowPanel.
  for (QWidget* part :
       {static_cast<QWidget*>(m_lblDownloadingUpdate), static_cast<QWidget*>(m_lblCurrentUpdate),
        static_cast<QWidget*>(m_lblOf), static_cast<QWidget*>(m_lblNumUpdates),
        static_cast<QWidget*>(m_imgDownloadBarBg), static_cast<QWidget*>(m_imgDownloadBar),
        static_cast<QWidget*>(m_lblPercentFinished)}) {
    part->hide();
  }
}

void TfrmMain::BuildStatusLabels() {
  const QFont status = Font(kSerif, 21, true, true);
  m_lblGameServerOffline =
      AddLabel("lblGameServerOffline", "Game Server Offline ", status, kLime, QRect(73, 374, 0, 0));
  m_lblGameServerOffline->hide();
  m_lblPeopleOnline = AddLabel("lblPeopleOnline", "0", status, kLime, QRect(497, 70, 0, 0));
  m_lblPeopleOnline->hide();
  m_lblPeopleOnlineDisp =
      AddLabel("lblPeopleOnlineDisp", "People Online ", status, kLime, QRect(353, 70, 0, 0));
  m_lblPeopleOnlineDisp->hide();
  const char* captions[3] = {"Forget Login Name,", "Authorization Code", "or Password?"};
  for (int i = 0; i < 3; ++i) {
    const std::string name = "lblForgot" + std::to_string(i + 1);
    // The three lines stand at x 481, at tops 350, 366 and 382.
    m_lblForgot[i] = AddForgotLabel(name.c_str(), captions[i], 350 + 16 * i);
  }
  // Created last and with no picture, so the transparent click areas lie above everything and
  // receive the pointer over the highlights.
  for (const SkinButton& button : kSkinButtons) {
    SkinImage* area = AddImage(button.button, button.buttonArea, {});
    area->SetTag(button.tag);
    m_buttons[button.tag - 1] = area;
  }
}

SkinLabel* TfrmMain::AddForgotLabel(const char* name, const QString& text, int top) {
  auto* label = new SkinLabel(text, this);
  label->setObjectName(name);
  label->setFont(Font(kSerif, 13, true, true));
  label->move(481, top);
  label->adjustSize();
  label->hide();
  return label;
}

void TfrmMain::ConnectButtons() {
  SetForgotColour(kLime);
  connect(m_imgBackground, &SkinImage::MouseMoved, this, &TfrmMain::ImgBackgroundMouseMove);
  for (int i = 0; i < kButtonCount; ++i) {
    const int tag = i + 1;
    connect(m_buttons[i], &SkinImage::MouseMoved, this, &TfrmMain::BtnMouseMove);
    // A move over a highlight counts as a move over the background, so the pointer reaching a
    // highlight but not its button clears the hover through LeaveButtons.
    connect(m_hoverImages[i], &SkinImage::MouseMoved, this, &TfrmMain::ImgBackgroundMouseMove);
    connect(m_buttons[i], &SkinImage::Clicked, this, [this, tag] { BtnClick(tag); });
    // The Play Game highlight takes no clicks: only the button itself starts the game.
    if (tag != kPlayGameTag) {
      connect(m_hoverImages[i], &SkinImage::Clicked, this, [this, tag] { BtnClick(tag); });
    }
  }
  SkinImage* exit = m_buttons[kExitTag - 1];
  SkinImage* exitHover = m_hoverImages[kExitTag - 1];
  // The Exit highlight follows the pointer entering and leaving the Exit area directly, apart from
  // Render.
  connect(exit, &SkinImage::Entered, exitHover, &QWidget::show);
  connect(exit, &SkinImage::Left, exitHover, &QWidget::hide);
  for (SkinLabel* label : m_lblForgot) {
    connect(label, &SkinLabel::Entered, this, [this] { SetForgotColour(kRed); });
    connect(label, &SkinLabel::Left, this, [this] { SetForgotColour(kLime); });
    connect(label, &SkinLabel::Clicked, this, &TfrmMain::LblForgotClick);
  }
}

void TfrmMain::SetForgotColour(const QColor& colour) {
  for (SkinLabel* label : m_lblForgot) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
  }
}

void TfrmMain::BtnMouseMove(SkinImage* sender) {
  // Before Attach or after RunEventLoop returns, pointer moves change nothing.
  if (m_launcher == nullptr) return;
  const std::optional<SkinHover> hover =
      HoverOver(sender->Tag(), m_launcher->Display().IsUp(), m_launcher->Play());
  // HoverOver may return nothing; then the display stays as it is.
  if (hover) Render(*hover);
}

void TfrmMain::ImgBackgroundMouseMove() {
  if (m_launcher != nullptr) Render(LeaveButtons(m_launcher->Display().IsUp()));
}

void TfrmMain::Render(const SkinHover& hover) {
  // Only a highlight whose tag equals hoverTag stays visible; a hoverTag that matches none hides
  // them all.
  for (SkinImage* image : m_hoverImages) image->setVisible(image->Tag() == hover.hoverTag);
  // A panel value that is neither kShow nor kHide leaves the panel parts as they are.
  if (hover.panel == StatusPanel::kShow) {
    m_imgStatus->show();
  } else if (hover.panel == StatusPanel::kHide) {
    for (QWidget* part :
         {static_cast<QWidget*>(m_lblHelp[0]), static_cast<QWidget*>(m_lblHelp[1]),
          static_cast<QWidget*>(m_lblHelp[2]), static_cast<QWidget*>(m_lblHelp[3]),
          static_cast<QWidget*>(m_lblCurrentUpdate), static_cast<QWidget*>(m_lblOf),
          static_cast<QWidget*>(m_lblNumUpdates), static_cast<QWidget*>(m_imgStatus)}) {
      part->hide();
    }
  }
  if (hover.help) {
    // Texts fill the rows from the top; rows past the vector's size keep their text and
    // visibility.
    for (size_t i = 0; i < hover.help->size(); ++i) {
      m_lblHelp[i]->setText(Text((*hover.help)[i]));
      m_lblHelp[i]->show();
    }
  }
  setCursor(hover.cursor == PointerCursor::kHand ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void TfrmMain::BtnClick(int tag) {
  if (m_launcher == nullptr) return;
  // The Tags of the buttons that open a page, in Tag order from 2.
  static constexpr std::optional<SkinPage> kPages[] = {SkinPage::kAccountSignup,
                                                       SkinPage::kRegisterAccount,
                                                       SkinPage::kHome,
                                                       SkinPage::kGameForum,
                                                       std::nullopt,
                                                       SkinPage::kClans};
  switch (tag) {
    case 1:
      RunHandler([this] { BtnLiveChatClick(); });
      break;
    case 6:
      RunHandler([this] {
        btnProblemsClick(*m_launcher, [this] { return m_windows.problems->ShowModal(); });
      });
      break;
    case kPlayGameTag:
      // Ignored while any handler runs, for instance while an update sequence or the Problems
      // dialog is open in a nested event loop.
      if (m_handlersRunning == 0) RunHandler([this] { btnPlayGameClick(*m_launcher); });
      break;
    case kExitTag:
      // Exit is neither wrapped in RunHandler nor held back by running handlers.
      BtnExitClick();
      break;
    default:
      PlayClickSound();
      // Reached only for tags 2, 3, 4, 5 and 7, each of which has a page.
      OpenDocument(PageAddress(m_launcher->State().deployment, *kPages[tag - 2]));
  }
}

// Ends the process at once, even in the middle of a download: nothing after the event loop runs.
void TfrmMain::BtnExitClick() {
  PlayClickSound();
  m_seams.exitNow(0);
}

void TfrmMain::LblForgotClick() {
  if (m_launcher == nullptr) return;
  PlayClickSound();
  OpenDocument(PageAddress(m_launcher->State().deployment, SkinPage::kAccountInfo));
}

void TfrmMain::ShowPanel(int count, const std::string& title, const std::string& source) {
  // Resets the counter to "1 of count", clears rows 0 and 3, puts the title in row 1 and the
  // source in row 2, and starts the percentage at "0%".
  m_imgStatus->show();
  m_lblDownloadingUpdate->show();
  SetAutoSizedText(m_lblCurrentUpdate, "1");
  m_lblCurrentUpdate->show();
  SetAutoSizedText(m_lblNumUpdates, QString::number(count));
  m_lblNumUpdates->show();
  m_lblOf->show();
  m_lblHelp[0]->clear();
  m_lblHelp[1]->setText(Text(title));
  m_lblHelp[2]->setText(Text(source));
  m_lblHelp[1]->show();
  m_lblHelp[2]->show();
  m_lblHelp[3]->clear();
  m_imgDownloadBarBg->show();
  m_imgDownloadBar->show();
  m_lblPercentFinished->show();
  m_lblPercentFinished->setText("0%");
  // Raising keeps the bar and its percentage above the other panel parts, whatever their creation
  // order.
  m_imgDownloadBar->raise();
  m_lblPercentFinished->raise();
}

void TfrmMain::SetTitle(const std::string& title) {
  m_lblHelp[1]->setText(Text(title));
}

void TfrmMain::SetSource(const std::string& source) {
  m_lblHelp[2]->setText(Text(source));
}

void TfrmMain::SetCurrentUpdate(int number) {
  SetAutoSizedText(m_lblCurrentUpdate, QString::number(number));
}

// The width is not clamped to the bar; it is only kept within what a widget can be.
void TfrmMain::SetProgress(const DownloadProgress& progress) {
  // A barWidth of -5 becomes 0, and a huge value is capped before being narrowed to int, so the
  // cast cannot overflow.
  const int64_t width = std::clamp<int64_t>(progress.barWidth, 0, QWIDGETSIZE_MAX);
  m_imgDownloadBar->resize(static_cast<int>(width), m_imgDownloadBar->height());
  m_lblPercentFinished->setText(Text(progress.percentText));
}

void TfrmMain::ShowClosingLine(const std::string& text) {
  // Hides all four rows, then shows only the first one with the closing text.
  for (QLabel* help : m_lblHelp) help->hide();
  m_lblHelp[0]->show();
  m_lblHelp[0]->setText(Text(text));
}

void TfrmMain::HideProgressParts() {
  // The status picture and the help rows stay visible.
  for (QWidget* part :
       {static_cast<QWidget*>(m_lblDownloadingUpdate), static_cast<QWidget*>(m_lblCurrentUpdate),
        static_cast<QWidget*>(m_lblNumUpdates), static_cast<QWidget*>(m_lblOf),
        static_cast<QWidget*>(m_imgDownloadBarBg), static_cast<QWidget*>(m_imgDownloadBar),
        static_cast<QWidget*>(m_lblPercentFinished)}) {
    part->hide();
  }
}

void TfrmMain::ProcessPendingEvents() {
  // Pending clicks and timers can run their handlers from inside this call.
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void TfrmMain::WaitUntilDone(std::chrono::milliseconds limit, DoneSignal& done) {
  QEventLoop loop;
  // Bound to the loop, so the timeout is dropped once the loop is gone.
  QTimer::singleShot(limit, &loop, &QEventLoop::quit);
  const DoneSignal::Wake wake(
      done, [&loop] { QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection); });
  loop.exec();
}

void TfrmMain::ShowMessage(const std::string& text) {
  m_seams.boxes.Inform(this, Text(text));
}

bool TfrmMain::AskYesNo(const std::string& question) {
  return m_seams.boxes.Confirm(this, Text(question));
}

UpdaterErrorResult TfrmMain::ShowUpdaterErrorDialog(
    const std::vector<std::string>& lines, const std::function<void(bool)>& onDisableClick) {
  // Relies on SetWindows having been called; LauncherWindows does so in its constructor.
  return m_windows.problemsWithUpdater->ShowError(lines, onDisableClick);
}

bool TfrmMain::ShowNetworkNotice(NoticeForm form) {
  return m_windows.tcpUdpInformation->ShowForm(form);
}

// A fresh chat window every time, freed when it closes.
void TfrmMain::BtnLiveChatClick() {
  const LauncherState& state = m_launcher->State();
  TfrmChat chat(PageAddress(state.deployment, SkinPage::kChat),
                AdvertisementHtml(state.ProgramDir, state.deployment), m_seams.opener, this);
  m_seams.boxes.RunDialog(chat);
}

void TfrmMain::ShowUpdateNewsPage(const std::string& address) {
  // The news window is local: it is shown through RunDialog and destroyed when this method
  // returns.
  TfrmUpdateNews news(m_seams.opener, this);
  news.Navigate(address);
  m_seams.boxes.RunDialog(news);
}

void TfrmMain::ShowNewsText(const std::string& caption, const std::string& html) {
  TfrmUpdateNews news(m_seams.opener, this);
  news.ShowNews(caption, html);
  m_seams.boxes.RunDialog(news);
}

void TfrmMain::ShowErrorReport(const OfferedReport& report) {
  m_windows.sendErrorReport->Offer(report);
}

void TfrmMain::SetPlayGameEnabled(bool enabled) {
  // The Play Game highlight has no click connection, so a disabled area leaves no click that
  // starts the game.
  m_buttons[kPlayGameTag - 1]->setEnabled(enabled);
}

void TfrmMain::SetBusyCursor() {
  setCursor(Qt::WaitCursor);
}

void TfrmMain::CloseMainWindow() {
  // While handlers run, the close waits until the outermost RunHandler returns.
  if (m_handlersRunning > 0) {
    m_closePending = true;
  } else {
    close();
  }
}

void TfrmMain::Attach(Launcher& launcher) {
  m_launcher = &launcher;
  // Calling Attach again replaces the monitor with one built for the new launcher.
  m_monitor.emplace(launcher, *this);
}

void TfrmMain::RunEventLoop(Launcher& launcher) {
  Attach(launcher);
  QEventLoop loop;
  // The loop ends only when closeEvent accepts the close and emits Closed.
  connect(this, &TfrmMain::Closed, &loop, &QEventLoop::quit);
  // The first server check comes about 1 ms after the loop starts. The blink timer repeats, and
  // the offline-too-long timer fires once after kOfflineTooLong.
  m_tmrPingGameServerOnline.start();
  m_tmrGameServerOffline.start();
  m_tmrGaverServerOfflineTooLong.start();
  show();
  loop.exec();
  // Cleared after the loop, so later events find no launcher and return early.
  m_monitor.reset();
  m_launcher = nullptr;
}

void TfrmMain::SetOfflineLabelVisible(bool visible) {
  m_lblGameServerOffline->setVisible(visible);
}

void TfrmMain::SetBlinkTimerEnabled(bool enabled) {
  if (enabled) {
    m_tmrGameServerOffline.start();
  } else {
    m_tmrGameServerOffline.stop();
  }
}

void TfrmMain::ShowPlayersOnline(const std::string& count) {
  SetAutoSizedText(m_lblPeopleOnline, Text(count));
  m_lblPeopleOnline->show();
  m_lblPeopleOnlineDisp->show();
}

void TfrmMain::closeEvent(QCloseEvent* event) {
  if (m_handlersRunning > 0) {
    m_closePending = true;
    event->ignore();
    return;
  }
  event->accept();
  // Clears any pending close so RunHandler does not close the window a second time.
  m_closePending = false;
  // Stopping the timers keeps any of them from firing after the launcher is detached.
  m_timer.stop();
  m_tmrPingGameServerOnline.stop();
  m_tmrGameServerOffline.stop();
  m_tmrGaverServerOfflineTooLong.stop();
  emit Closed();
}

// Exceptions must not cross Qt's event loop: what leaves a handler is shown, as the
// application's top level shows it.
void TfrmMain::RunHandler(const std::function<void()>& handler) {
  // A counter rather than a flag, because handlers can nest through dialogs and nested loops. For
  // example, at depth 2 a close request is only recorded; the inner return brings the count to 1,
  // and the outer return brings it to 0 and closes.
  ++m_handlersRunning;
  try {
    handler();
  } catch (const std::exception& error) {
    ShowMessage(error.what());
  }
  if (--m_handlersRunning == 0 && m_closePending) close();
}

void TfrmMain::TimerTimer() {
  // Each tick builds a new UpdateSequence on the attached launcher.
  RunHandler([this] { UpdateSequence(*m_launcher).Run(); });
}

void TfrmMain::TmrPingGameServerOnlineTimer() {
  RunHandler([this] { m_monitor->Check(); });
  // Emitted even when the check threw, because RunHandler has already caught the exception.
  emit ServerCheckDone();
}

}  // namespace vrh::ui
