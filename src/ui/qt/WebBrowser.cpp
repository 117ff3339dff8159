#include "ui/qt/WebBrowser.h"

#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>

#include "app/WebWindows.h"

namespace vrh::ui {
namespace {

// A blank document that never arrives (a browser process that cannot start) ends the wait.
constexpr int kBlankDocumentWaitMs = 30000;

// A link the player clicked that leaves the page goes to the player's own programs, if its
// scheme is one a player expects there; any other is refused.
void OpenOutside(DesktopOpener& opener, const QUrl& url) {
  const QByteArray encoded = url.toEncoded();
  const std::optional<std::string> address =
      OutsideAddress(std::string_view(encoded.constData(), static_cast<size_t>(encoded.size())));
  if (address) opener.Open(*address);
}

// The page a link asking for a new window gets: its first navigation goes to the player's
// browser instead, and the page goes away.
class NewWindowPage final : public QWebEnginePage {
 public:
  NewWindowPage(DesktopOpener& opener, QWebEnginePage* parent)
      : QWebEnginePage(parent->profile(), parent), m_opener(opener) {}

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType, bool) override {
    if (!m_opened) {
      m_opened = true;
      OpenOutside(m_opener, url);
      deleteLater();
    }
    return false;
  }

 private:
  DesktopOpener& m_opener;
  bool m_opened = false;
};

}  // namespace

WebPage::WebPage(DesktopOpener& opener, QObject* parent)
    : QWebEnginePage(parent), m_opener(opener) {
  QWebEngineSettings* web = settings();
  web->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
  web->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
  // A new window only for a click of the player, never from a script on its own.
  web->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
}

QWebEnginePage* WebPage::createWindow(WebWindowType) {
  return new NewWindowPage(m_opener, this);
}

// Only web pages and the browser's own documents show here, so no page reaches a local file. A
// link to anything else is for the player's programs, and only when the player clicked it.
bool WebPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool) {
  if (ShownInLauncher(url.scheme().toStdString())) return true;
  if (type == NavigationTypeLinkClicked) OpenOutside(m_opener, url);
  return false;
}

WebBrowser::WebBrowser(DesktopOpener& opener, QWidget* parent)
    : QWebEngineView(parent), m_page(new WebPage(opener, this)) {
  setPage(m_page);
  // The browser's own menu (Back, Reload, View page source, Save page) is not the launcher's.
  setContextMenuPolicy(Qt::NoContextMenu);
}

void WebBrowser::Navigate(const std::string& address) {
  m_hasDocument = true;
  setUrl(QUrl(QString::fromStdString(address)));
}

void WebBrowser::AddPageStyle(const std::string& css) {
  // The text goes into the script as a JSON string, quoted whatever it holds.
  const QByteArray text =
      QJsonDocument(QJsonArray{QString::fromStdString(css)}).toJson(QJsonDocument::Compact);
  QWebEngineScript script;
  script.setName("vrh-page-style");
  script.setInjectionPoint(QWebEngineScript::DocumentReady);
  script.setWorldId(QWebEngineScript::ApplicationWorld);
  script.setSourceCode("(function () { var style = document.createElement('style'); "
                       "style.textContent = " +
                       QString::fromUtf8(text) +
                       "[0]; (document.head || document.documentElement).appendChild(style); })();");
  m_page->scripts().insert(script);
}

void WebBrowser::LoadHtml(const std::string& text) {
  if (!m_hasDocument) WaitForBlankDocument();
  const std::string document = DocumentText(text);
  setContent(QByteArray(document.data(), static_cast<qsizetype>(document.size())),
             QString::fromStdString("text/html;charset=" + DocumentCharset(text)));
}

void WebBrowser::WaitForBlankDocument() {
  m_hasDocument = true;
  QEventLoop wait;
  connect(this, &QWebEngineView::loadFinished, &wait, &QEventLoop::quit);
  QTimer::singleShot(kBlankDocumentWaitMs, &wait, &QEventLoop::quit);
  setUrl(QUrl("about:blank"));
  wait.exec();
}

}  // namespace vrh::ui
