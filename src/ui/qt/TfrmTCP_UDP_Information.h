#pragma once

#include <QCheckBox>
#include <QDialog>
#include <QPlainTextEdit>

#include <string>

#include "app/LauncherDialogs.h"
#include "ui/qt/ModalBoxes.h"

namespace vrh::ui {

// The network notice: which ports to open, in its address form or its slow-server form. It has
// no buttons (the player closes it with the close box); its check box keeps its state for the
// whole run.
class TfrmTCP_UDP_Information final : public QDialog {
 public:
  // troubleshootingAddress: the web site's troubleshooting page, named in both texts.
  TfrmTCP_UDP_Information(const std::string& troubleshootingAddress, ModalBoxes& boxes,
                          QWidget* parent);

  // Shows the form modally; true when the check box is checked as it closes.
  bool ShowForm(NoticeForm form);

 private:
  ModalBoxes& m_boxes;
  QPlainTextEdit* m_mem1 = nullptr;
  QPlainTextEdit* m_mem2 = nullptr;
  QCheckBox* m_cbDoNotDisplay = nullptr;
};

}  // namespace vrh::ui
