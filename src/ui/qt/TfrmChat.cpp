/*
 * Builds the chat dialog: a browser for the chat page fills the top, and a fixed-height panel
 * below it holds the banner's browser, centred. The banner HTML is kept as text in a hidden
 * plain-text edit. A single-shot timer loads it into the banner browser. Each finished load
 * re-arms the timer with a random delay, so the banner keeps reloading while the dialog lives, and
 * resizeEvent keeps it centred.
 */
#include "ui/qt/TfrmChat.h"

#include <QRandomGenerator>
#include <QVBoxLayout>

#include "app/WebWindows.h"

namespace vrh::ui {
namespace {

// The client area of the layout's 742 x 581 window, without its frame.
constexpr int kClientWidth = 734;
constexpr int kClientHeight = 547;

}  // namespace

TfrmChat::TfrmChat(const std::string& chatAddress, const std::string& advertisementHtml,
                   DesktopOpener& opener, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint),
      m_wbChat(new WebBrowser(opener, this)),
      m_panel1(new QWidget(this)),
      m_pnlAdvertisement(new QWidget(m_panel1)),
      m_wbAdvertisement(new WebBrowser(opener, m_pnlAdvertisement)),
      m_memAdvertisement(new QPlainTextEdit(QString::fromLatin1(advertisementHtml), m_panel1)),
      m_timerAd(new QTimer(this)) {
  setObjectName("TfrmChat");
  setWindowTitle("Varnholt Live Chat");
  resize(kClientWidth, kClientHeight);
  m_wbChat->setObjectName("wbChat");
  m_panel1->setObjectName("Panel1");
  m_panel1->setFixedHeight(kBannerHeight);
  m_pnlAdvertisement->setObjectName("pnlAdvertisement");
  // BannerLeft gives the x that centres the banner in a client area of the given width.
  m_pnlAdvertisement->setGeometry(BannerLeft(kClientWidth), 0, kBannerWidth, kBannerHeight);
  m_wbAdvertisement->setObjectName("wbAdvertisement");
  m_wbAdvertisement->setGeometry(m_pnlAdvertisement->rect());
  m_wbAdvertisement->AddPageStyle(std::string(kBannerStyle));
  m_memAdvertisement->setObjectName("memAdvertisement");
  m_memAdvertisement->setGeometry(7, 35, 209, 25);
  // Holds the banner's bytes as they are, one character each.
  m_memAdvertisement->hide();
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(m_wbChat);
  layout->addWidget(m_panel1);

  // Connected before the timer starts, so even the first banner load re-arms the reload.
  connect(m_wbAdvertisement, &QWebEngineView::loadFinished, this,
          &TfrmChat::WbAdvertisementDocumentComplete);
  m_timerAd->setObjectName("TimerAd");
  m_timerAd->setSingleShot(true);
  connect(m_timerAd, &QTimer::timeout, this, &TfrmChat::TimerAdTimer);
  // A 1 ms start defers the first banner load until the event loop runs, after construction has
  // finished.
  m_timerAd->start(1);
  m_wbChat->Navigate(chatAddress);
}

void TfrmChat::TimerAdTimer() {
  m_timerAd->stop();
  // Converted back to Latin-1 so each stored character becomes its original byte again.
  m_wbAdvertisement->LoadHtml(m_memAdvertisement->toPlainText().toLatin1().toStdString());
}

void TfrmChat::WbAdvertisementDocumentComplete() {
  m_wbAdvertisement->setGeometry(m_pnlAdvertisement->rect());
  // bounded(n) yields 0 to n-1, so the +1 makes kBannerRandomMax itself a possible draw;
  // BannerInterval turns the draw into the delay.
  const int random = static_cast<int>(QRandomGenerator::global()->bounded(kBannerRandomMax + 1));
  m_timerAd->start(BannerInterval(random));
  // Focus goes back to the chat page after each banner load, but only once the dialog is shown.
  if (isVisible()) m_wbChat->setFocus();
}

void TfrmChat::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  // The panel's height is fixed, so only the banner's x follows the new width.
  m_pnlAdvertisement->move(BannerLeft(width()), 0);
}

}  // namespace vrh::ui
