/*
 * Builds the troubleshooting dialog: a tab control filled from TroubleshootingTabs for the
 * context's deployment, with one page of stacked labels, memos and buttons for each tab. All pages
 * are built in the constructor, and ShowPage shows or hides their controls as the tab selection
 * changes. Each button's command id indexes m_steps, so a click hands that step to PressStep with
 * this window as its view. PressStep's StepEnd either keeps the window open or ends Run, and
 * ShowModal turns Run's result back into a StepEnd.
 */
#include "ui/win32/TfrmProblems.h"

#include <commctrl.h>

#include <string_view>

#include "files/win32/WideText.h"

namespace vrh::win32ui {
namespace {

constexpr int kClientWidth = 641;
constexpr int kClientHeight = 388;
// Inside a page: the margin, the space between parts, a step label's and a button's height.
constexpr int kMargin = 9;
constexpr int kSpacing = 6;
constexpr int kLabelHeight = 18;
constexpr int kButtonWidth = 200;
constexpr int kButtonHeight = 23;
// Ids count up from here by each button's index in m_steps across all pages, so two buttons on the
// first tab and one on the second get 100, 101 and 102.
constexpr int kFirstButtonId = 100;
// Less space around the tabs' captions than the system gives, so that all seven fit the
// window's width side by side.
constexpr int kTabCaptionSpace = 4;
// The step labels' font: 13-pixel sans, bold italic.
constexpr layout::Font kStepLabelFont{layout::Face::kSans, 13, true, true};

// The closing results beside kCancelled.
enum Result { kOkResult = ModalWindow::kCancelled + 1, kRepairResult };

// The height the memos of a tab share equally, as the Qt layout stretches them.
int MemoHeight(const TroubleTab& tab, int pageHeight) {
  int fixed = 2 * kMargin - kSpacing;
  for (const TroubleSection& section : tab.sections) {
    fixed += kSpacing;
    if (section.labelName != nullptr) fixed += kLabelHeight + kSpacing;
    if (!section.buttons.empty()) fixed += kSpacing + kButtonHeight;
  }
  // Integer division leaves any remainder at the page's foot. For example, with one section that
  // has a label and buttons on a 300-pixel page, fixed is 12+6+24+29 = 71 and the memo gets 229.
  // The buttons then end at 291, one margin above the foot.
  return (pageHeight - fixed) / static_cast<int>(tab.sections.size());
}

}  // namespace

// The pages' area is the tab control's display rectangle from TabCtrl_AdjustRect, so no page
// control covers the tab captions.
TfrmProblems::TfrmProblems(HWND owner, LayoutFonts& fonts, TroubleshootingContext context,
                           MainWindow& main)
    : ModalWindow(owner, fonts, "Varnholt Problems", kClientWidth, kClientHeight, 0,
                  WS_EX_TOPMOST),
      m_context(std::move(context)),
      m_main(main) {
  m_pageControl1 = AddControl(WC_TABCONTROLW, "", WS_TABSTOP,
                              Area(0, 0, kClientWidth, kClientHeight), 0);
  SendMessageW(m_pageControl1, TCM_SETPADDING, 0, MAKELPARAM(kTabCaptionSpace, 3));
  const std::vector<TroubleTab> tabs = TroubleshootingTabs(m_context.deployment);
  for (size_t index = 0; index < tabs.size(); ++index) {
    std::wstring caption = Widen(tabs[index].caption);
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = caption.data();
    // Tabs are inserted in the same order as the pages added below, so the selected tab's index is
    // also the page's index in m_pages.
    SendMessageW(m_pageControl1, TCM_INSERTITEMW, index, reinterpret_cast<LPARAM>(&item));
  }
  RECT page{0, 0, kClientWidth, kClientHeight};
  TabCtrl_AdjustRect(m_pageControl1, FALSE, &page);
  for (const TroubleTab& tab : tabs) AddPage(tab, page);
  // The pages' controls lie over the tab control.
  SetWindowPos(m_pageControl1, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  ShowPage(0);
}

// Any value other than the two defined results, kCancelled included, becomes Cancel.
StepEnd TfrmProblems::ShowModal() {
  switch (Run()) {
    case kOkResult:
      return StepEnd::kOk;
    case kRepairResult:
      return StepEnd::kRepair;
    default:
      return StepEnd::kCancel;
  }
}

// Each section stacks its label, its memo and its row of buttons below what the page holds.
void TfrmProblems::AddPage(const TroubleTab& tab, const RECT& area) {
  Page& page = m_pages.emplace_back();
  const int left = area.left + kMargin;
  const int width = area.right - area.left - 2 * kMargin;
  const int memoHeight = MemoHeight(tab, area.bottom - area.top);
  int top = area.top + kMargin;
  for (const TroubleSection& section : tab.sections) {
    if (section.labelName != nullptr) {
      page.controls.push_back(
          AddLabel(section.label, Area(left, top, width, kLabelHeight), kStepLabelFont));
      top += kLabelHeight + kSpacing;
    }
    HWND memo = AddReadOnlyMemo(Area(left, top, width, memoHeight));
    SetText(memo, section.memo);
    page.controls.push_back(memo);
    // ShowJavaReport writes into this memo. If no section carries that memo name, the handle stays
    // null.
    if (std::string_view(section.memoName) == kJavaReportMemo) m_memJavaVersion = memo;
    top += memoHeight + kSpacing;
    if (section.buttons.empty()) continue;
    int buttonLeft = left;
    for (const TroubleButton& button : section.buttons) {
      // The id is taken before push_back, so it equals the step's index in m_steps.
      const int id = kFirstButtonId + static_cast<int>(m_steps.size());
      m_steps.push_back(button.step);
      HWND control =
          AddButton(button.caption, Area(buttonLeft, top, kButtonWidth, kButtonHeight), id);
      if (button.step == TroubleStep::kDetermineJavaVersion) m_btnDetermineJavaVersion = control;
      page.controls.push_back(control);
      buttonLeft += kButtonWidth + kSpacing;
    }
    top += kButtonHeight + kSpacing;
  }
}

// An index matching no page, such as -1 from TCM_GETCURSEL when no tab is selected, hides every
// page.
void TfrmProblems::ShowPage(int index) {
  for (size_t page = 0; page < m_pages.size(); ++page) {
    for (HWND control : m_pages[page].controls) {
      ShowWindow(control, static_cast<int>(page) == index ? SW_SHOW : SW_HIDE);
    }
  }
}

void TfrmProblems::Command(int id, int code) {
  const int button = id - kFirstButtonId;
  // Ids that are not button clicks, or that fall outside m_steps, are ignored; the tab control's
  // id 0 gives -100.
  if (code != BN_CLICKED || button < 0 || button >= static_cast<int>(m_steps.size())) return;
  // Steps may call back into ShowMessage, ShowJavaReport or SetDetermineEnabled before PressStep
  // returns.
  switch (PressStep(m_steps[static_cast<size_t>(button)], m_context, *this)) {
    case StepEnd::kStaysOpen:
      return;
    case StepEnd::kOk:
      return End(kOkResult);
    case StepEnd::kCancel:
      return End(kCancelled);
    case StepEnd::kRepair:
      return End(kRepairResult);
  }
}

LRESULT TfrmProblems::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NOTIFY) {
    const auto* notice = reinterpret_cast<const NMHDR*>(lParam);
    // TCN_SELCHANGE arrives after the selection has changed, so TCM_GETCURSEL already reads the
    // new tab.
    if (notice->hwndFrom == m_pageControl1 && notice->code == TCN_SELCHANGE) {
      ShowPage(static_cast<int>(SendMessageW(m_pageControl1, TCM_GETCURSEL, 0, 0)));
    }
    return 0;
  }
  return ModalWindow::OnMessage(message, wParam, lParam);
}

void TfrmProblems::ShowMessage(const std::string& text) {
  MessageBoxW(Handle(), Widen(text).c_str(), L"Varnholt", MB_OK | MB_ICONINFORMATION);
}

void TfrmProblems::ShowJavaReport(const std::vector<std::string>& lines) {
  SetLines(m_memJavaVersion, lines);
}

void TfrmProblems::SetDetermineEnabled(bool enabled) {
  EnableWindow(m_btnDetermineJavaVersion, enabled ? TRUE : FALSE);
}

}  // namespace vrh::win32ui
