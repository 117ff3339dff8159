/*
 * Runs the launcher's skinned main window: a frameless popup, centred on the work area, whose
 * pixels come from SkinCanvas and whose pointer moves, clicks and timers become calls on the
 * launcher's logic. Each mouse message is hit-tested. A change of hit updates highlights through
 * Cross, moves feed HoverOver or LeaveButtons into Render, and a click needs the press and the
 * release on the same hit. RunEventLoop must come first: until it stores the launcher and builds
 * the monitor and handlers, hover, click and timer messages do nothing. Work that may pump
 * messages goes through RunHandler, and a close asked for meanwhile waits in m_closePending until
 * no handler runs.
 */
#include "ui/win32/TfrmMain.h"

#include <mmsystem.h>

#include <chrono>
#include <utility>

#include "app/Launcher.h"
#include "app/UpdateSequence.h"
#include "core/FileNames.h"
#include "core/ProgramPaths.h"
#include "files/win32/WideText.h"
#include "platform/Process.h"
#include "platform/win32/UniqueHandle.h"

namespace vrh::win32ui {
namespace {

constexpr const wchar_t* kWindowClass = L"TfrmMain";
constexpr const wchar_t* kBoxTitle = L"Varnholt";

// The window's timers, by their ids.
enum TimerId : UINT_PTR {
  kUpdateTimer = 1,              // timer: the update sequence, once
  kPingGameServerOnline,         // the game server's first check, once
  kGameServerOffline,            // the offline label's blink
  kGaverServerOfflineTooLong,    // the slow-server notice, once
  kRecheckGameServer,            // the game server's recheck, once
};

UINT Milliseconds(std::chrono::milliseconds duration) {
  return static_cast<UINT>(duration.count());
}

ATOM RegisterWindowClass() {
  // The function-local static registers the class once per process, on the first call; later calls
  // reuse the stored atom.
  static const ATOM atom = [] {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    // Messages sent during creation go straight to the default procedure; the constructor switches
    // to WindowProc once the object pointer is stored.
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = kWindowClass;
    return RegisterClassExW(&windowClass);
  }();
  return atom;
}

// The message boxes open over the window close as their close box would.
void EndOpenBoxes() {
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND window, LPARAM) -> BOOL {
        // #32770 is the system's dialog class, which message boxes use, and its six characters fit
        // the 16-character buffer.
        wchar_t className[16] = {};
        GetClassNameW(window, className, 16);
        if (lstrcmpW(className, L"#32770") == 0 && IsWindowVisible(window)) {
          EndDialog(window, IDCANCEL);
        }
        return TRUE;
      },
      0);
}

// Escape in a box that has no Cancel button answers No, as it does in the Qt window's boxes;
// Windows' own Yes/No box ignores it.
LRESULT CALLBACK EscapeAnswersNo(int code, WPARAM wParam, LPARAM lParam) {
  const MSG* message = reinterpret_cast<const MSG*>(lParam);
  // MSGF_DIALOGBOX limits this hook to messages inside a dialog's own loop, such as a message
  // box's.
  if (code == MSGF_DIALOGBOX && message->message == WM_KEYDOWN && message->wParam == VK_ESCAPE) {
    // The key may reach a button inside the box, so the box itself is found as the root ancestor;
    // returning TRUE keeps the key from being processed further.
    EndDialog(GetAncestor(message->hwnd, GA_ROOT), IDNO);
    return TRUE;
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

TfrmMain::TfrmMain(const std::filesystem::path& programDir, Seams seams,
                   LauncherWindows& windows)
    : m_seams(std::move(seams)),
      m_windows(windows),
      m_clickSound(ProgramPaths(programDir).ClickSound()),
      m_canvas(ProgramPaths(programDir).Resolve("skin")),
      m_panel(m_canvas.Skin(), [this] { Repaint(); }),
      m_cursor(LoadCursorW(nullptr, IDC_ARROW)) {
  RegisterWindowClass();
  RECT desktop{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &desktop, 0);
  // Centres on the work area: with a work area 1920 wide starting at 0 and a client 800 wide, left
  // is 560.
  const int left = desktop.left + (desktop.right - desktop.left - layout::kClientWidth) / 2;
  const int top = desktop.top + (desktop.bottom - desktop.top - layout::kClientHeight) / 2;
  m_window = CreateWindowExW(WS_EX_APPWINDOW, kWindowClass, Widen(layout::kWindowTitle).c_str(),
                             WS_POPUP | WS_MINIMIZEBOX | WS_SYSMENU, left, top,
                             layout::kClientWidth, layout::kClientHeight, nullptr, nullptr,
                             GetModuleHandleW(nullptr), nullptr);
  // The pointer must be stored before the procedure is swapped in, so WindowProc always finds it.
  SetWindowLongPtrW(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  SetWindowLongPtrW(m_window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TfrmMain::WindowProc));
  // The temporary SkinPicture frees its bitmap when this statement ends, while the icon keeps its
  // own copy; a missing or undecodable icon file leaves m_icon null and sets no icon.
  m_icon = SkinPicture(ResolveNoCase(ProgramPaths(programDir).Resolve("skin"), layout::kIconFile))
               .Icon();
  if (m_icon != nullptr) {
    // The same icon serves both sizes; the window does not take ownership of it, so the destructor
    // destroys it.
    SendMessageW(m_window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_icon));
    SendMessageW(m_window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_icon));
  }
  m_windows.Attach(m_window, *this);
}

TfrmMain::~TfrmMain() {
  PlaySoundW(nullptr, nullptr, 0);
  if (m_window != nullptr) DestroyWindow(m_window);
  if (m_icon != nullptr) DestroyIcon(m_icon);
}

LRESULT CALLBACK TfrmMain::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<TfrmMain*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self == nullptr) return DefWindowProcW(window, message, wParam, lParam);
  return self->Handle(message, wParam, lParam);
}

LRESULT TfrmMain::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  // Only mouse messages carry a point in lParam. The casts to short keep negative coordinates,
  // which arrive while the mouse is captured and the pointer is left of or above the window.
  const POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
  switch (message) {
    case WM_PAINT:
      Paint();
      return 0;
    case WM_ERASEBKGND:
      // Paint redraws the whole client area, so skipping the erase avoids a flash of background.
      return 1;
    case WM_SETCURSOR:
      if (LOWORD(lParam) != HTCLIENT) break;
      SetCursor(m_cursor);
      return TRUE;
    case WM_MOUSEMOVE:
      MouseMove(point);
      return 0;
    case WM_MOUSELEAVE:
      // TME_LEAVE fires only once; resetting m_hover to kNone lets the next move arm it again.
      Cross(m_hover, {});
      m_hover = {};
      return 0;
    case WM_LBUTTONDOWN:
      m_pressed = m_canvas.HitTest(point);
      // Capture makes the release arrive even when the button is let go outside the window.
      SetCapture(m_window);
      return 0;
    case WM_LBUTTONUP:
      ReleaseCapture();
      MouseUp(point);
      return 0;
    case WM_TIMER:
      Timer(wParam);
      return 0;
    case WM_CLOSE:
      Close();
      return 0;
    case WM_DESTROY:
      m_closed = true;
      return 0;
    case WM_NCDESTROY:
      // Nulling the handle keeps Close and the destructor from destroying the window a second
      // time.
      m_window = nullptr;
      break;
    default:
      break;
  }
  return DefWindowProcW(m_window, message, wParam, lParam);
}

// Drawn whole into a picture first, then shown at once: no flicker.
void TfrmMain::Paint() {
  PAINTSTRUCT paint;
  HDC target = BeginPaint(m_window, &paint);
  HDC buffer = CreateCompatibleDC(target);
  HBITMAP picture = CreateCompatibleBitmap(target, layout::kClientWidth, layout::kClientHeight);
  const HGDIOBJ previous = SelectObject(buffer, picture);
  m_canvas.Paint(buffer);
  BitBlt(target, 0, 0, layout::kClientWidth, layout::kClientHeight, buffer, 0, 0, SRCCOPY);
  SelectObject(buffer, previous);
  DeleteObject(picture);
  DeleteDC(buffer);
  EndPaint(m_window, &paint);
}

void TfrmMain::MouseMove(POINT point) {
  // Leave tracking is armed only while no hit is remembered, that is, before the first move or
  // after a leave.
  if (m_hover.kind == SkinHit::Kind::kNone) {
    TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, m_window, 0};
    TrackMouseEvent(&track);
  }
  const SkinHit hit = m_canvas.HitTest(point);
  // Hits compare by kind and index, so moving from one button straight to another counts as a
  // crossing.
  if (hit != m_hover) {
    Cross(m_hover, hit);
    m_hover = hit;
  }
  switch (hit.kind) {
    case SkinHit::Kind::kButton:
      BtnMouseMove(layout::kButtons[static_cast<size_t>(hit.index)].button);
      break;
    case SkinHit::Kind::kHighlight:
    case SkinHit::Kind::kBackground:
      ImgBackgroundMouseMove();
      break;
    default:
      break;
  }
}

// The pointer left one control for another: Exit's highlight follows its area's edges, the
// account-help labels turn red together while the pointer is over one of them.
void TfrmMain::Cross(const SkinHit& from, const SkinHit& to) {
  MainSkin& skin = m_canvas.Skin();
  // The control being left is handled before the one entered, so moving between two account-help
  // labels resets the colour and then sets it red again.
  for (const auto& [hit, entered] : {std::pair{from, false}, std::pair{to, true}}) {
    if (hit.kind == SkinHit::Kind::kButton) {
      const LauncherButton button = layout::kButtons[static_cast<size_t>(hit.index)].button;
      if (const std::optional<bool> shown = HighlightOnCrossing(button, entered)) {
        skin.highlights[static_cast<size_t>(hit.index)].visible = *shown;
        Repaint();
      }
    } else if (hit.kind == SkinHit::Kind::kForgot) {
      SetForgotColour(entered ? layout::kForgotHoverColour : layout::kForgotLines[0].colour);
    }
  }
}

void TfrmMain::MouseUp(POINT point) {
  // The pressed hit is read and cleared in one step, so a release with no press in the window does
  // nothing.
  const std::optional<SkinHit> pressed = std::exchange(m_pressed, std::nullopt);
  const SkinHit hit = m_canvas.HitTest(point);
  // For example, pressing on a button, dragging onto the background and releasing gives two
  // different hits, and no click happens.
  if (!pressed || *pressed != hit) return;
  if (hit.kind == SkinHit::Kind::kButton ||
      (hit.kind == SkinHit::Kind::kHighlight &&
       HighlightTakesClicks(layout::kButtons[static_cast<size_t>(hit.index)].button))) {
    BtnClick(layout::kButtons[static_cast<size_t>(hit.index)].button);
  } else if (hit.kind == SkinHit::Kind::kForgot && m_launcher != nullptr) {
    lblForgotClick(m_launcher->Window(), m_launcher->State().deployment);
  }
}

void TfrmMain::SetForgotColour(const layout::Colour& colour) {
  for (SkinText& label : m_canvas.Skin().forgot) label.colour = colour;
  Repaint();
}

void TfrmMain::BtnMouseMove(LauncherButton button) {
  if (m_launcher == nullptr) return;
  Render(HoverOver(button, m_launcher->Display().IsUp(), m_launcher->Play()));
}

void TfrmMain::ImgBackgroundMouseMove() {
  if (m_launcher != nullptr) Render(LeaveButtons(m_launcher->Display().IsUp()));
}

void TfrmMain::Render(const SkinHover& hover) {
  MainSkin& skin = m_canvas.Skin();
  m_highlighted = hover.highlight;
  for (const layout::Button& layout : layout::kButtons) {
    // At most one highlight stays visible: the one hover names, or none.
    skin.highlights[static_cast<size_t>(IndexOf(layout.button))].visible =
        layout.button == hover.highlight;
  }
  if (hover.panel == StatusPanel::kShow) {
    skin.status.visible = true;
  } else if (hover.panel == StatusPanel::kHide) {
    for (SkinText* part : {&skin.currentUpdate, &skin.of, &skin.numUpdates}) part->visible = false;
    skin.status.visible = false;
    for (SkinText& help : skin.help) help.visible = false;
  }
  if (hover.help) {
    // hover.help must hold at most four lines, the size of the help array, and each replaces the
    // line in the same place.
    for (size_t i = 0; i < hover.help->size(); ++i) {
      skin.help[i].text = Widen((*hover.help)[i]);
      skin.help[i].visible = true;
    }
  }
  if (hover.cursor) {
    SetPointer(LoadCursorW(nullptr, *hover.cursor == PointerCursor::kHand ? IDC_HAND : IDC_ARROW));
  }
  Repaint();
}

void TfrmMain::SetPointer(HCURSOR cursor) {
  // WM_SETCURSOR applies the stored cursor on the next move, so setting it here changes the
  // pointer at once when it is already over this window.
  m_cursor = cursor;
  POINT pointer{};
  if (GetCursorPos(&pointer) && WindowFromPoint(pointer) == m_window) SetCursor(cursor);
}

void TfrmMain::BtnClick(LauncherButton button) {
  if (!m_handlers) return;
  // A close asked for during the click is carried out once the click handler returns.
  m_handlers->Click(button);
  CloseIfPending();
}

void TfrmMain::ProcessPendingEvents() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      // The quit is posted again so the outer loop in RunEventLoop still sees it and ends.
      PostQuitMessage(static_cast<int>(message.wParam));
      return;
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

void TfrmMain::WaitUntilDone(std::chrono::milliseconds limit, DoneSignal& done) {
  // A manual-reset event stays set once fired, so a signal that arrives between waits is not
  // missed.
  const UniqueHandle fired(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  const DoneSignal::Wake wake(done, [event = fired.get()] { SetEvent(event); });
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (true) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    // The time left is measured again each round, so the whole wait never exceeds limit: after 200
    // of 500 milliseconds spent on messages, the next wait is 300.
    if (left.count() <= 0) return;
    HANDLE event = fired.get();
    const DWORD woken = MsgWaitForMultipleObjectsEx(1, &event, Milliseconds(left), QS_ALLINPUT,
                                                    MWMO_INPUTAVAILABLE);
    if (woken != WAIT_OBJECT_0 + 1) return;  // fired, timed out or failed
    ProcessPendingEvents();
  }
}

std::stop_token TfrmMain::Closing() const {
  // A default stop_token has no stop state, so outside RunEventLoop no stop is ever requested.
  return m_launcher != nullptr ? m_launcher->State().Closing.get_token() : std::stop_token();
}

void TfrmMain::ShowMessage(const std::string& text) {
  MessageBoxW(m_window, Widen(text).c_str(), kBoxTitle, MB_OK | MB_ICONINFORMATION);
}

bool TfrmMain::AskYesNo(const std::string& question) {
  // The hook is set for this thread only, and only while the box is open.
  HHOOK escape = SetWindowsHookExW(WH_MSGFILTER, EscapeAnswersNo, nullptr, GetCurrentThreadId());
  const int answer =
      MessageBoxW(m_window, Widen(question).c_str(), kBoxTitle, MB_YESNO | MB_ICONQUESTION);
  if (escape != nullptr) UnhookWindowsHookEx(escape);
  return answer == IDYES;
}

// A disabled button gets no pointer moves, so what it showed is taken away with it.
void TfrmMain::SetPlayGameEnabled(bool enabled) {
  m_canvas.Skin().buttonEnabled[static_cast<size_t>(IndexOf(LauncherButton::kPlayGame))] =
      enabled;
  // Enabling only sets the flag; the button's hover shows again on the next pointer move over it.
  if (enabled || m_launcher == nullptr) return;
  if (const std::optional<SkinHover> hover =
          ButtonDisabled(LauncherButton::kPlayGame, m_highlighted, m_launcher->Display().IsUp())) {
    Render(*hover);
  }
}

void TfrmMain::PlayClickSound() {
  // SND_ASYNC returns at once, and SND_NODEFAULT keeps a missing file silent instead of playing
  // the default sound.
  PlaySoundW(m_clickSound.c_str(), nullptr, SND_FILENAME | SND_ASYNC | SND_NODEFAULT);
}

void TfrmMain::StartUpdateTimer() {
  // A one-millisecond timer runs the update sequence from the message loop, after the current
  // message has returned.
  SetTimer(m_window, kUpdateTimer, 1, nullptr);
}

void TfrmMain::CloseMainWindow() {
  if (HandlerRuns()) {
    // During a handler this only marks the close; unlike Close, it neither asks the launcher to
    // close nor hides the window.
    m_closePending = true;
  } else {
    Close();
  }
}

void TfrmMain::OpenDocument(const std::string& address) {
  vrh::OpenDocument(address);
}

void TfrmMain::RunEventLoop(Launcher& launcher) {
  m_launcher = &launcher;
  m_monitor.emplace(launcher, *this);
  m_handlers.emplace(launcher, *this, *this);
  SetTimer(m_window, kGameServerOffline, Milliseconds(kBlinkInterval), nullptr);
  SetTimer(m_window, kGaverServerOfflineTooLong, Milliseconds(kOfflineTooLong), nullptr);
  ShowWindow(m_window, SW_SHOW);
  SetForegroundWindow(m_window);
  // The game server is asked right after the window's first frame, which needs no answer.
  UpdateWindow(m_window);
  SetTimer(m_window, kPingGameServerOnline, 1, nullptr);
  MSG message;
  // The loop also ends on WM_QUIT or a GetMessageW failure, both of which return no more than
  // zero.
  while (!m_closed && GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  // The handlers and monitor are dropped before the launcher pointer, in reverse of their making;
  // later timer messages then find no monitor and are ignored.
  m_handlers.reset();
  m_monitor.reset();
  m_launcher = nullptr;
}

void TfrmMain::SetOfflineLabelVisible(bool visible) {
  m_canvas.Skin().gameServerOffline.visible = visible;
  Repaint();
}

void TfrmMain::SetBlinkTimerEnabled(bool enabled) {
  if (enabled) {
    SetTimer(m_window, kGameServerOffline, Milliseconds(kBlinkInterval), nullptr);
  } else {
    KillTimer(m_window, kGameServerOffline);
  }
}

void TfrmMain::StartRecheckTimer() {
  SetTimer(m_window, kRecheckGameServer, Milliseconds(kRecheckInterval), nullptr);
}

void TfrmMain::ShowPlayersOnline(const std::string& count) {
  MainSkin& skin = m_canvas.Skin();
  skin.peopleOnline.text = Widen(count);
  skin.peopleOnline.visible = true;
  skin.peopleOnlineDisp.visible = true;
  Repaint();
}

// A close while a handler runs asks the launcher to close, which ends the handler; the window
// hides at once and closes once no handler runs.
void TfrmMain::Close() {
  if (m_window == nullptr) return;
  if (HandlerRuns()) {
    m_closePending = true;
    if (m_launcher != nullptr) m_launcher->RequestClose();
    // A handler waiting in a message box gets its answer now, so it can see the close request and
    // return.
    EndOpenBoxes();
    ShowWindow(m_window, SW_HIDE);
    return;
  }
  m_closePending = false;
  // All timers stop before the window goes; DestroyWindow then sends WM_DESTROY, which ends the
  // message loop.
  for (const UINT_PTR timer : {kUpdateTimer, kPingGameServerOnline, kGameServerOffline,
                               kGaverServerOfflineTooLong, kRecheckGameServer}) {
    KillTimer(m_window, timer);
  }
  DestroyWindow(m_window);
}

// Nothing a handler throws crosses the window's message loop: WindowHandlers shows it.
void TfrmMain::RunHandler(const std::function<void()>& handler) {
  m_handlers->Run(handler);
  CloseIfPending();
}

void TfrmMain::CloseIfPending() {
  if (m_closePending && !HandlerRuns()) Close();
}

void TfrmMain::Timer(UINT_PTR id) {
  if (!m_monitor) return;
  // The one-shot timers are killed before their handler runs, because a handler that pumps
  // messages would otherwise receive the same timer again.
  if (id != kGameServerOffline) KillTimer(m_window, id);  // the others fire once
  switch (id) {
    case kUpdateTimer:
      RunHandler([this] { UpdateSequence(*m_launcher).Run(); });
      break;
    case kPingGameServerOnline:
      RunHandler([this] { m_monitor->Check(); });
      break;
    case kGameServerOffline:
      m_monitor->BlinkTick();
      break;
    case kGaverServerOfflineTooLong:
      RunHandler([this] { m_monitor->OfflineTooLongTick(); });
      break;
    case kRecheckGameServer:
      RunHandler([this] { m_monitor->RecheckTick(); });
      break;
    default:
      break;
  }
}

}  // namespace vrh::win32ui
