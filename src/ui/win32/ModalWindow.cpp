/*
 * Gives each launcher dialog a popup frame of one shared window class, a nested message loop that
 * runs it modally over an owner, and helpers that add child controls in the layout's fonts. The
 * constructor sizes the frame so that its client area matches the requested size, and passes this
 * to CreateWindowExW. WindowProc stores that pointer at WM_NCCREATE and routes later messages to
 * Frame, which turns the close box and IDCANCEL into End(kCancelled), hands other commands to
 * Command and everything else to OnMessage. Run disables the owner and pumps messages until End
 * clears m_running, then restores the owner and hides the window.
 */
#include "ui/win32/ModalWindow.h"

#include <commctrl.h>

#include "files/win32/WideText.h"

namespace vrh::win32ui {
namespace {

constexpr const wchar_t* kWindowClass = L"VarnholtDialog";
// The frame has a caption and system menu but no sizing border; a dialog adds styles through
// extraStyle.
constexpr DWORD kFrameStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;

void RegisterWindowClass(WNDPROC procedure) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  // The class is registered once per process; later windows find it already registered and keep
  // the first procedure.
  if (GetClassInfoExW(GetModuleHandleW(nullptr), kWindowClass, &windowClass)) return;
  windowClass.lpfnWndProc = procedure;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  // A system colour index plus one is how a window class takes a system colour as its background
  // brush.
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = kWindowClass;
  RegisterClassExW(&windowClass);
}

// An edit control shows a line break only as CR LF.
std::string WithCrLf(const std::string& text) {
  std::string converted;
  converted.reserve(text.size());
  for (size_t index = 0; index < text.size(); ++index) {
    // "a\nb" becomes "a\r\nb", "a\r\nb" stays as it is, and a leading "\n" becomes "\r\n".
    if (text[index] == '\n' && (index == 0 || text[index - 1] != '\r')) converted += '\r';
    converted += text[index];
  }
  return converted;
}

}  // namespace

ModalWindow::ModalWindow(HWND owner, LayoutFonts& fonts, const std::string& title,
                         int clientWidth, int clientHeight, DWORD extraStyle,
                         DWORD extraExStyle)
    : m_owner(owner), m_fonts(fonts) {
  // Registers the tab and tooltip common-control classes before any control is made.
  const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_TAB_CLASSES};
  InitCommonControlsEx(&controls);
  RegisterWindowClass(&ModalWindow::WindowProc);
  RECT frame{0, 0, clientWidth, clientHeight};
  const DWORD style = kFrameStyle | extraStyle;
  const DWORD exStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT | extraExStyle;
  // Grows the client rectangle to the outer frame size, so a 300 x 200 request yields a larger
  // window whose inside is exactly 300 x 200.
  AdjustWindowRectEx(&frame, style, FALSE, exStyle);
  // Placed at 0,0 for now, since Run centres it; this travels to WindowProc as the creation
  // parameter.
  m_window = CreateWindowExW(exStyle, kWindowClass, Widen(title).c_str(), style, 0, 0,
                             frame.right - frame.left, frame.bottom - frame.top, owner, nullptr,
                             GetModuleHandleW(nullptr), this);
}

ModalWindow::~ModalWindow() {
  if (m_window == nullptr) return;
  // What the window is told while it goes reaches no part of this object any more.
  SetWindowLongPtrW(m_window, GWLP_USERDATA, 0);
  DestroyWindow(m_window);
}

LRESULT CALLBACK ModalWindow::WindowProc(HWND window, UINT message, WPARAM wParam,
                                         LPARAM lParam) {
  // WM_NCCREATE arrives before CreateWindowExW returns, so m_window is still null; until it
  // returns, messages go to DefWindowProcW by the check below.
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* self = reinterpret_cast<ModalWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  // After the destructor clears the user data, the pointer reads null and messages go to
  // DefWindowProcW.
  if (self == nullptr || self->m_window == nullptr) {
    return DefWindowProcW(window, message, wParam, lParam);
  }
  return self->Frame(message, wParam, lParam);
}

LRESULT ModalWindow::Frame(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    // The close box only ends the loop; the window is not destroyed, and Run hides it for later
    // reuse.
    case WM_CLOSE:
      End(kCancelled);
      return 0;
    case WM_COMMAND:
      // Escape comes from the dialog manager as IDCANCEL; no control has that id.
      if (LOWORD(wParam) == IDCANCEL) {
        End(kCancelled);
      } else {
        // LOWORD is the control id and HIWORD the notification code.
        Command(LOWORD(wParam), HIWORD(wParam));
      }
      return 0;
    default:
      return OnMessage(message, wParam, lParam);
  }
}

LRESULT ModalWindow::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(m_window, message, wParam, lParam);
}

// An owner spanning 100..900 and a 300-wide window give left = 100 + (800 - 300) / 2 = 350; a
// window wider than its owner gets a smaller left.
void ModalWindow::CentreOn(HWND over) {
  RECT owner{};
  RECT own{};
  GetWindowRect(over, &owner);
  GetWindowRect(m_window, &own);
  const int width = own.right - own.left;
  const int height = own.bottom - own.top;
  SetWindowPos(m_window, nullptr, owner.left + (owner.right - owner.left - width) / 2,
               owner.top + (owner.bottom - owner.top - height) / 2, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

int ModalWindow::Run(HWND over) {
  // A null argument falls back to the owner given at construction.
  if (over == nullptr) over = m_owner;
  CentreOn(over);
  // Starts as cancelled, so a loop that ends on a quit or an error reports kCancelled.
  m_result = kCancelled;
  m_running = true;
  // Disabling the owner keeps its input out while this window runs; it is enabled again after the
  // loop.
  EnableWindow(over, FALSE);
  ShowWindow(m_window, SW_SHOW);
  SetForegroundWindow(m_window);
  SetFocus(m_window);
  MSG message{};
  while (m_running) {
    // A null window handle takes every message for the thread, so the owner and other windows keep
    // painting while this one waits.
    const BOOL got = GetMessageW(&message, nullptr, 0, 0);
    if (got == 0) {
      // A quit asked for meanwhile is the outer loop's to handle.
      PostQuitMessage(static_cast<int>(message.wParam));
      break;
    }
    // On a GetMessageW error the loop ends with whatever result End last stored, or kCancelled.
    if (got == -1) break;
    // Escape reaches the window as a system key while no control has the focus.
    const bool own = message.hwnd == m_window || IsChild(m_window, message.hwnd);
    const bool key = message.message == WM_KEYDOWN || message.message == WM_SYSKEYDOWN;
    if (own && key && message.wParam == VK_ESCAPE) {
      End(kCancelled);
      continue;
    }
    // Handles Tab, arrow keys and Enter for the dialog's controls.
    if (IsDialogMessageW(m_window, &message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  // The quit and error paths leave the loop with m_running still true; this clears it.
  m_running = false;
  // The owner is enabled before this window hides, so that it becomes the active window again.
  EnableWindow(over, TRUE);
  ShowWindow(m_window, SW_HIDE);
  SetActiveWindow(over);
  return m_result;
}

void ModalWindow::End(int result) {
  // Only sets flags; the loop sees them once the message being handled has been dispatched.
  m_result = result;
  m_running = false;
}

HWND ModalWindow::AddControl(const wchar_t* kind, const std::string& text, DWORD style,
                             const RECT& area, int id, const layout::Font& font,
                             DWORD exStyle) {
  HWND control = CreateWindowExW(exStyle, kind, Widen(WithCrLf(text)).c_str(),
                                 WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | style, area.left,
                                 area.top,
                                 area.right - area.left, area.bottom - area.top, m_window,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                 GetModuleHandleW(nullptr), nullptr);
  // The font belongs to LayoutFonts, not to the control; no redraw is asked for because the
  // control has just been made.
  SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(m_fonts.Get(font)), FALSE);
  return control;
}

HWND ModalWindow::AddButton(const std::string& text, const RECT& area, int id) {
  return AddControl(WC_BUTTONW, text, WS_TABSTOP | BS_PUSHBUTTON, area, id);
}

HWND ModalWindow::AddCheckBox(const std::string& text, const RECT& area, int id) {
  return AddControl(WC_BUTTONW, text, WS_TABSTOP | BS_AUTOCHECKBOX, area, id);
}

HWND ModalWindow::AddLabel(const std::string& text, const RECT& area, const layout::Font& font) {
  // SS_NOPREFIX shows an ampersand as itself instead of underlining the next letter.
  return AddControl(WC_STATICW, text, SS_LEFT | SS_NOPREFIX, area, 0, font);
}

HWND ModalWindow::AddReadOnlyMemo(const RECT& area) {
  // Starts empty; SetText or SetLines fills it afterwards.
  return AddControl(WC_EDITW, "", WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_READONLY, area, 0,
                    kDialogFont, WS_EX_CLIENTEDGE);
}

void SetText(HWND control, const std::string& text) {
  SetWindowTextW(control, Widen(WithCrLf(text)).c_str());
}

// {"a", "b"} is joined as "a\nb" and reaches the control as "a\r\nb"; an empty vector gives empty
// text.
void SetLines(HWND control, const std::vector<std::string>& lines) {
  std::string text;
  for (size_t index = 0; index < lines.size(); ++index) {
    if (index > 0) text += '\n';
    text += lines[index];
  }
  SetText(control, text);
}

void SetTextMargins(HWND edit, int pixels) {
  // Sets the same margin on both sides.
  SendMessageW(edit, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(pixels, pixels));
}

bool Checked(HWND checkBox) {
  // Only BST_CHECKED counts; an indeterminate state reads as false.
  return SendMessageW(checkBox, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

}  // namespace vrh::win32ui
