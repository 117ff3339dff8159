#pragma once

#include <QWebEnginePage>
#include <QWebEngineView>

#include <string>

#include "ui/qt/DesktopOpener.h"

namespace vrh::ui {

// A page from the network, which the launcher does not trust: it shows only web pages and reaches
// no local file. A link the player clicks that asks for a new window, or for a scheme the
// browser does not show (mailto:), goes through the desktop-open seam, and only when its scheme
// is http, https or mailto; anything else is refused. A page opens no window on its own.
class WebPage final : public QWebEnginePage {
 public:
  WebPage(DesktopOpener& opener, QObject* parent);

 protected:
  QWebEnginePage* createWindow(WebWindowType type) override;
  bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;

 private:
  DesktopOpener& m_opener;
};

// The launcher's web-browser control: a QWebEngineView on a WebPage, without the browser's
// context menu.
class WebBrowser final : public QWebEngineView {
 public:
  WebBrowser(DesktopOpener& opener, QWidget* parent);

  void Navigate(const std::string& address);
  // Every document shown from now on gets css on top of its own styles once its content is
  // there (DOMContentLoaded), before it reports being loaded.
  void AddPageStyle(const std::string& css);
  // Shows text as the document, line by line, read in its DocumentCharset. Before the first document the control is made to show a blank one, and events are
  // processed until it has.
  void LoadHtml(const std::string& text);

 private:
  void WaitForBlankDocument();

  WebPage* m_page;
  bool m_hasDocument = false;
};

}  // namespace vrh::ui
