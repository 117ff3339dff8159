#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "app/MainWindow.h"
#include "app/Troubleshooting.h"
#include "ui/win32/ModalWindow.h"

namespace vrh::win32ui {

// The troubleshooting window: the tabs of TroubleshootingTabs on a tab control, each page's
// step labels, memos and buttons stacked from the top as the Qt window lays them out, and each
// button handing its step to PressStep, which says whether the window closes and with which
// result (the close box and Escape give Cancel). It is reused: the page last viewed and the
// last Java report stay. Its messages are shown in boxes over it; its pages open through the
// main window.
class TfrmProblems final : public ModalWindow, public TroubleshootingView {
 public:
  TfrmProblems(HWND owner, LayoutFonts& fonts, TroubleshootingContext context,
               MainWindow& main);

  // Shows the window modally; how it closed.
  StepEnd ShowModal();

  // TroubleshootingView
  void ShowMessage(const std::string& text) override;
  void OpenDocument(const std::string& address) override { m_main.OpenDocument(address); }
  void ShowJavaReport(const std::vector<std::string>& lines) override;
  void SetDetermineEnabled(bool enabled) override;

 private:
  struct Page {
    std::vector<HWND> controls;
  };

  void AddPage(const TroubleTab& tab, const RECT& area);
  void ShowPage(int index);
  void Command(int id, int code) override;
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

  TroubleshootingContext m_context;
  MainWindow& m_main;
  HWND m_pageControl1 = nullptr;
  std::vector<Page> m_pages;
  // The step of each button, by its command id less kFirstButtonId.
  std::vector<TroubleStep> m_steps;
  HWND m_memJavaVersion = nullptr;
  HWND m_btnDetermineJavaVersion = nullptr;
};

}  // namespace vrh::win32ui
