#include "ui/qt/TfrmTCP_UDP_Information.h"

#include "app/NetworkNotice.h"
#include "ui/qt/DialogParts.h"

namespace vrh::ui {
namespace {

constexpr int kMemoFontPixels = 10;

}  // namespace

TfrmTCP_UDP_Information::TfrmTCP_UDP_Information(const std::string& troubleshootingAddress,
                                                 ModalBoxes& boxes, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint),
      m_boxes(boxes) {
  setObjectName("TfrmTCP_UDP_Information");
  setWindowTitle("TCP/UDP Information");
  setFixedSize(334, 184);
  SetDialogFont(this);
  // The two texts lie on top of each other; exactly one shows.
  m_mem1 = AddReadOnlyMemo(this, "mem1", QRect(0, 0, 329, 153));
  SetLines(m_mem1, NetworkNoticeLines(NoticeForm::kAddress, troubleshootingAddress));
  m_mem2 = AddReadOnlyMemo(this, "mem2", QRect(-3, 0, 329, 153));
  SetLines(m_mem2, NetworkNoticeLines(NoticeForm::kSlowServer, troubleshootingAddress));
  // The texts come broken into lines for this width in the layout's font, which runs narrower
  // than its stand-in: one pixel less keeps every line whole. A line that would still not fit
  // wraps rather than being cut off.
  for (QPlainTextEdit* memo : {m_mem1, m_mem2}) {
    QFont font = memo->font();
    font.setPixelSize(kMemoFontPixels);
    memo->setFont(font);
    memo->document()->setDocumentMargin(2);
  }
  m_cbDoNotDisplay = new QCheckBox("Do Not Display This Message In The Future", this);
  m_cbDoNotDisplay->setObjectName("cbDoNotDisplayThisMessageInTheFuture");
  m_cbDoNotDisplay->setGeometry(16, 160, 249, 17);
}

bool TfrmTCP_UDP_Information::ShowForm(NoticeForm form) {
  m_mem1->setVisible(form == NoticeForm::kAddress);
  m_mem2->setVisible(form == NoticeForm::kSlowServer);
  m_boxes.RunDialog(*this);
  return m_cbDoNotDisplay->isChecked();
}

}  // namespace vrh::ui
