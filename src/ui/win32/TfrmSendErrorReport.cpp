/*
 * Runs the error-report window, which paints its own dark background, its orange labels and two
 * picture buttons. Offer fills the editable memo and the read-only copy line, then runs the window
 * modally. Mouse messages drive the buttons: a move lights the button under the pointer and
 * repaints only its area, a press remembers that button, and a release on the same button acts.
 * Send copies the memo to the clipboard, saves it and opens the mailbox address; both buttons end
 * the window with kCancelled.
 */
#include "ui/win32/TfrmSendErrorReport.h"

#include <commctrl.h>

#include <algorithm>
#include <utility>

#include "app/ErrorReport.h"
#include "core/FileNames.h"
#include "files/win32/WideText.h"

namespace vrh::win32ui {
namespace {

constexpr int kClientWidth = 432;
constexpr int kClientHeight = 279;
constexpr COLORREF kOrange = RGB(255, 128, 0);
// Behind the labels, a dark stone the orange reads well on.
constexpr COLORREF kBackground = RGB(24, 20, 18);
constexpr layout::Font kLabelFont{layout::Face::kSerif, 15, true, true};

SkinPicture Picture(const ProgramPaths& paths, const char* file) {
  return SkinPicture(ResolveNoCase(paths.Resolve("skin"), file));
}

// The memo's text as the report's lines: the edit control's CR LF become line ends.
std::string ReportText(HWND memo) {
  // The string is sized one past the length for the null that GetWindowTextW writes, then cut to
  // the count it returns, which excludes that null.
  std::wstring text(static_cast<size_t>(GetWindowTextLengthW(memo)) + 1, L'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(memo, text.data(), static_cast<int>(text.size()))));
  // The edit control keeps line breaks as CR LF, so dropping each CR turns "a CR LF b" into "a LF
  // b".
  std::erase(text, L'\r');
  return Narrow(text);
}

// Puts text on the clipboard with the line ends Windows programs paste.
void CopyToClipboard(HWND owner, const std::string& text) {
  // Each LF gets a CR before it, so "a LF b" becomes "a CR LF b".
  std::wstring wide;
  for (const wchar_t character : Widen(text)) {
    if (character == L'\n') wide += L'\r';
    wide += character;
  }
  const size_t bytes = (wide.size() + 1) * sizeof(wchar_t);
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
  if (memory == nullptr) return;
  std::copy_n(wide.c_str(), wide.size() + 1, static_cast<wchar_t*>(GlobalLock(memory)));
  GlobalUnlock(memory);
  if (OpenClipboard(owner) && EmptyClipboard() &&
      SetClipboardData(CF_UNICODETEXT, memory) != nullptr) {
    // Once SetClipboardData succeeds the system owns the block, so the handle is cleared to skip
    // the GlobalFree below. On any failure the block is freed instead.
    memory = nullptr;
  }
  CloseClipboard();
  if (memory != nullptr) GlobalFree(memory);
}

}  // namespace

// The one brush fills the erased background and the static controls' backgrounds; the destructor
// deletes it.
TfrmSendErrorReport::TfrmSendErrorReport(HWND owner, LayoutFonts& fonts,
                                         const ProgramPaths& paths, std::string mailbox,
                                         MainWindow& main)
    : ModalWindow(owner, fonts, "Send Your Error Report", kClientWidth, kClientHeight),
      m_paths(paths),
      m_mailbox(std::move(mailbox)),
      m_main(main),
      m_background(CreateSolidBrush(kBackground)),
      m_send{Area(24, 248, 160, 22), Picture(paths, "send_off.jpg"),
             Picture(paths, "send_on.jpg")},
      m_dontSend{Area(312, 247, 66, 24), Picture(paths, "dontsend_off.jpg"),
                 Picture(paths, "dontsend_on.jpg")} {
  // GDI sets the serif a little wider than the layout's widths allow, and a static control
  // wraps what does not fit onto a line below, out of sight: the labels reach to the right.
  constexpr int kLabelWidth = kClientWidth - 14;
  AddLabel("Please send this error report! ", Area(7, 9, kLabelWidth, 18), kLabelFont);
  AddLabel("1)Press the Send Error report. ", Area(7, 33, kLabelWidth, 18), kLabelFont);
  AddLabel("2)click on the body of the email and press <control><v>  ",
           Area(7, 57, kLabelWidth, 18), kLabelFont);
  // Read-only but selectable, so the player can copy the path.
  m_edtReportCopy = AddControl(WC_EDITW, "", WS_TABSTOP | ES_READONLY | ES_AUTOHSCROLL,
                               Area(7, 77, 418, 17), 0);
  m_memErrorLog = AddControl(WC_EDITW, "",
                             WS_TABSTOP | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE | ES_AUTOVSCROLL |
                                 ES_AUTOHSCROLL | ES_WANTRETURN,
                             Area(8, 96, 409, 137), 0, kDialogFont, WS_EX_CLIENTEDGE);
}

TfrmSendErrorReport::~TfrmSendErrorReport() {
  DeleteObject(m_background);
}

void TfrmSendErrorReport::Offer(const OfferedReport& report, HWND over) {
  SetText(m_memErrorLog, report.text);
  SetText(m_edtReportCopy, report.copyLine);
  Run(over);
}

LRESULT TfrmSendErrorReport::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  // The short casts keep positions left of or above the client area negative instead of near
  // 65535. Messages without coordinates leave point unused.
  const POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
  switch (message) {
    case WM_ERASEBKGND: {
      RECT client{};
      GetClientRect(Handle(), &client);
      FillRect(reinterpret_cast<HDC>(wParam), &client, m_background);
      return 1;
    }
    case WM_PAINT:
      Paint();
      return 0;
    // The labels and the copy's line: orange on the stone.
    case WM_CTLCOLORSTATIC: {
      HDC target = reinterpret_cast<HDC>(wParam);
      SetTextColor(target, kOrange);
      SetBkColor(target, kBackground);
      // Read-only edit controls also send WM_CTLCOLORSTATIC, so the copy line takes these colours;
      // the editable memo keeps its defaults.
      return reinterpret_cast<LRESULT>(m_background);
    }
    case WM_SETCURSOR:
      // Only the window's own client area picks the hand over a picture button or the arrow
      // elsewhere. Child controls and borders fall through to the default handling.
      if (LOWORD(lParam) == HTCLIENT && reinterpret_cast<HWND>(wParam) == Handle()) {
        POINT pointer{};
        GetCursorPos(&pointer);
        ScreenToClient(Handle(), &pointer);
        SetCursor(LoadCursorW(nullptr, ButtonAt(pointer) ? IDC_HAND : IDC_ARROW));
        return TRUE;
      }
      break;
    case WM_MOUSEMOVE:
      MouseMove(point);
      return 0;
    case WM_MOUSELEAVE:
      // (-1, -1) lies in neither button, so leaving unlights both.
      MouseMove({-1, -1});
      return 0;
    case WM_LBUTTONDOWN:
      m_pressed = ButtonAt(point);
      return 0;
    case WM_LBUTTONUP: {
      PictureButton* released = ButtonAt(point);
      // Every release consumes the press, so one press can act at most once.
      PictureButton* pressed = std::exchange(m_pressed, nullptr);
      // A click counts only when press and release land on the same button; pressing on Send and
      // releasing on Don't Send does nothing.
      if (released == nullptr || released != pressed) return 0;
      if (released == &m_send) {
        BtnSendErrorReportClick();
      } else {
        BtnDontSendClick();
      }
      return 0;
    }
    default:
      break;
  }
  return ModalWindow::OnMessage(message, wParam, lParam);
}

void TfrmSendErrorReport::Paint() {
  PAINTSTRUCT paint{};
  HDC target = BeginPaint(Handle(), &paint);
  for (const PictureButton* button : {&m_send, &m_dontSend}) {
    const SkinPicture& picture = button->lit ? button->on : button->off;
    picture.Draw(target, button->area.left, button->area.top,
                 button->area.right - button->area.left, button->area.bottom - button->area.top);
  }
  EndPaint(Handle(), &paint);
}

TfrmSendErrorReport::PictureButton* TfrmSendErrorReport::ButtonAt(POINT point) {
  for (PictureButton* button : {&m_send, &m_dontSend}) {
    if (PtInRect(&button->area, point)) return button;
  }
  return nullptr;
}

// A button under the pointer shows its highlight; the window hears when the pointer leaves it.
void TfrmSendErrorReport::MouseMove(POINT point) {
  // The leave request is renewed on each move, since it ends once WM_MOUSELEAVE has been sent.
  TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, Handle(), 0};
  TrackMouseEvent(&track);
  const PictureButton* under = ButtonAt(point);
  for (PictureButton* button : {&m_send, &m_dontSend}) {
    // Only buttons whose lit state changes are invalidated, so moving within one button repaints
    // nothing.
    if (button->lit == (button == under)) continue;
    button->lit = button == under;
    InvalidateRect(Handle(), &button->area, TRUE);
  }
}

// The memo is read at click time, so the player's edits go into the clipboard and the saved copy.
// The player then pastes the text into the mail, as the labels instruct.
void TfrmSendErrorReport::BtnSendErrorReportClick() {
  m_main.PlayClickSound();
  const std::string text = ReportText(m_memErrorLog);
  CopyToClipboard(Handle(), text);
  SaveErrorReport(m_paths, text);
  m_main.OpenDocument(ErrorReportMailto(m_mailbox));
  // Offer ignores Run's result, so both buttons end the window the same way.
  End(kCancelled);
}

void TfrmSendErrorReport::BtnDontSendClick() {
  m_main.PlayClickSound();
  End(kCancelled);
}

}  // namespace vrh::win32ui
