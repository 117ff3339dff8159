#pragma once

#include <QDialog>
#include <QPlainTextEdit>
#include <QTimer>

#include <string>

#include "ui/qt/DesktopOpener.h"
#include "ui/qt/WebBrowser.h"

namespace vrh::ui {

// The live-chat window: the web site's chat page, and under it a 468 x 60 banner kept centred
// and reloaded every 25 to 45 seconds. Created when needed, shown modally and freed.
class TfrmChat final : public QDialog {
 public:
  // Opens the chat page at chatAddress; the banner shows advertisementHtml.
  TfrmChat(const std::string& chatAddress, const std::string& advertisementHtml,
           DesktopOpener& opener, QWidget* parent);

  // Each time a banner document has finished loading: the banner's browser is set over the
  // banner area again, and the reload timer re-armed.
  void WbAdvertisementDocumentComplete();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void TimerAdTimer();

  WebBrowser* m_wbChat;
  QWidget* m_panel1;
  QWidget* m_pnlAdvertisement;
  WebBrowser* m_wbAdvertisement;
  QPlainTextEdit* m_memAdvertisement;
  QTimer* m_timerAd;
};

}  // namespace vrh::ui
