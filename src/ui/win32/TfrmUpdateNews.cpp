#include "ui/win32/TfrmUpdateNews.h"

#include "app/WebWindows.h"
#include "files/win32/WideText.h"

namespace vrh::win32ui {
namespace {

// The client area of the layout's 800 x 480 window, without its frame.
constexpr int kClientWidth = 792;
constexpr int kClientHeight = 446;
constexpr UINT kGameCodePage = 1252;
constexpr int kTextMargin = 8;

// The text of bytes in the document's character set: UTF-8, else the game's code page, which
// the Latin labels name too.
std::wstring TextIn(const std::string& bytes, const std::string& charset) {
  return Widen(bytes, charset == "utf-8" ? CP_UTF8 : kGameCodePage);
}

}  // namespace

TfrmUpdateNews::TfrmUpdateNews(HWND owner, LayoutFonts& fonts)
    : ModalWindow(owner, fonts, "Update News", kClientWidth, kClientHeight,
                  WS_THICKFRAME | WS_MAXIMIZEBOX) {
  m_wb = AddReadOnlyMemo(Area(0, 0, kClientWidth, kClientHeight));
  // Room between the text and the window's edges, as a page has.
  SetTextMargins(m_wb, kTextMargin);
}

void TfrmUpdateNews::ShowNews(const std::string& caption, const std::string& html) {
  const std::string charset = DocumentCharset(html);
  SetTitle(TextIn(caption, charset));
  SetText(m_wb, NewsPlainText(Narrow(TextIn(html, charset))));
  Run();
}

LRESULT TfrmUpdateNews::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SIZE) {
    MoveWindow(m_wb, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
    return 0;
  }
  return ModalWindow::OnMessage(message, wParam, lParam);
}

}  // namespace vrh::win32ui
