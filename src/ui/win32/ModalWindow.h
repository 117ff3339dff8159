#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "ui/win32/LayoutFonts.h"

namespace vrh::win32ui {

// The frame of the launcher's dialogs: a fixed-size window with a title and a close box, owned
// by the main window. Run shows it centred on its owner, disables the owner while it shows and
// handles the messages of every window (so the main window keeps drawing and its timers run)
// until End is called; the close box and Escape end it with kCancelled, as a Qt dialog is
// rejected. The window is made once and hidden between showings, so its controls keep their
// state. Its controls are children placed in pixels, in the dialog font unless given another.
class ModalWindow {
 public:
  static constexpr int kCancelled = 0;

  ModalWindow(HWND owner, LayoutFonts& fonts, const std::string& title, int clientWidth,
              int clientHeight, DWORD extraStyle = 0, DWORD extraExStyle = 0);
  virtual ~ModalWindow();
  ModalWindow(const ModalWindow&) = delete;
  ModalWindow& operator=(const ModalWindow&) = delete;

  HWND Handle() const { return m_window; }
  void SetTitle(const std::wstring& title) { SetWindowTextW(m_window, title.c_str()); }
  // Shows the window modally over the window over (the owner when none), which is disabled
  // meanwhile; the result End was given.
  int Run(HWND over = nullptr);
  void End(int result);

 protected:
  // A control of class kind: its text, its style beyond WS_CHILD | WS_VISIBLE, its place and
  // its command id (the id of its WM_COMMAND notifications).
  HWND AddControl(const wchar_t* kind, const std::string& text, DWORD style, const RECT& area,
                  int id, const layout::Font& font = kDialogFont, DWORD exStyle = 0);
  HWND AddButton(const std::string& text, const RECT& area, int id);
  HWND AddCheckBox(const std::string& text, const RECT& area, int id);
  HWND AddLabel(const std::string& text, const RECT& area, const layout::Font& font);
  // A read-only multi-line text with a vertical scroll bar, in the button-face colour, whose
  // lines wrap at its width.
  HWND AddReadOnlyMemo(const RECT& area);
  LayoutFonts& Fonts() { return m_fonts; }

  // A control's WM_COMMAND notification.
  virtual void Command(int id, int code) = 0;
  // Messages beyond the frame's own; the default is the system's.
  virtual LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Frame(UINT message, WPARAM wParam, LPARAM lParam);
  void CentreOn(HWND over);

  HWND m_owner;
  LayoutFonts& m_fonts;
  HWND m_window = nullptr;
  bool m_running = false;
  int m_result = kCancelled;
};

// Rectangles given as left, top, width and height, as the layout gives them.
inline RECT Area(int left, int top, int width, int height) {
  return {left, top, left + width, top + height};
}

// Sets a control's text; lines, one each, with the line breaks a Win32 edit control shows.
void SetText(HWND control, const std::string& text);
void SetLines(HWND control, const std::vector<std::string>& lines);
bool Checked(HWND checkBox);
// The room an edit control leaves between its text and its left and right edges.
void SetTextMargins(HWND edit, int pixels);

}  // namespace vrh::win32ui
