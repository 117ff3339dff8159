#pragma once

#include <windows.h>

#include <string>

#include "ui/win32/ModalWindow.h"

namespace vrh::win32ui {

// The update-news window for the game server's news text, which has no address to open in a
// browser: the text without its markup (NewsPlainText) in a read-only memo filling the window,
// which the player may resize and maximise, titled by the news's caption.
class TfrmUpdateNews final : public ModalWindow {
 public:
  TfrmUpdateNews(HWND owner, LayoutFonts& fonts);

  // Shows the news modally; caption and html are in the document's character set.
  void ShowNews(const std::string& caption, const std::string& html);

 private:
  void Command(int, int) override {}
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

  HWND m_wb = nullptr;
};

}  // namespace vrh::win32ui
