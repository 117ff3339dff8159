#include "ui/win32/TfrmTCP_UDP_Information.h"

#include "app/NetworkNotice.h"

namespace vrh::win32ui {
namespace {

constexpr int kCbDoNotDisplay = 1001;
// The texts come broken into lines for the memos' width in the layout's font, which runs
// narrower than its stand-in: a pixel less, and narrow margins, keep every line whole, as in
// the Qt window.
constexpr layout::Font kMemoFont{layout::Face::kSans, 10, false, false};
constexpr int kMemoMargin = 2;

}  // namespace

TfrmTCP_UDP_Information::TfrmTCP_UDP_Information(HWND owner, LayoutFonts& fonts,
                                                 const std::string& troubleshootingAddress)
    : ModalWindow(owner, fonts, "TCP/UDP Information", 334, 184) {
  // The two texts lie on top of each other; exactly one shows.
  m_mem1 = AddReadOnlyMemo(Area(0, 0, 329, 153));
  SetLines(m_mem1, NetworkNoticeLines(NoticeForm::kAddress, troubleshootingAddress));
  m_mem2 = AddReadOnlyMemo(Area(-3, 0, 329, 153));
  SetLines(m_mem2, NetworkNoticeLines(NoticeForm::kSlowServer, troubleshootingAddress));
  for (HWND memo : {m_mem1, m_mem2}) {
    SendMessageW(memo, WM_SETFONT, reinterpret_cast<WPARAM>(Fonts().Get(kMemoFont)), FALSE);
    SetTextMargins(memo, kMemoMargin);
  }
  m_cbDoNotDisplay = AddCheckBox("Do Not Display This Message In The Future",
                                 Area(16, 160, 249, 17), kCbDoNotDisplay);
}

bool TfrmTCP_UDP_Information::ShowForm(NoticeForm form) {
  ShowWindow(m_mem1, form == NoticeForm::kAddress ? SW_SHOW : SW_HIDE);
  ShowWindow(m_mem2, form == NoticeForm::kSlowServer ? SW_SHOW : SW_HIDE);
  Run();
  return Checked(m_cbDoNotDisplay);
}

}  // namespace vrh::win32ui
