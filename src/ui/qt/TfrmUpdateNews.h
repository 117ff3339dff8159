#pragma once

#include <string>

#include "ui/qt/DesktopOpener.h"
#include "ui/qt/PageWindows.h"
#include "ui/qt/WebBrowser.h"

namespace vrh::ui {

// The update-news window: one browser filling it, showing the web site's update-news page or
// the game server's news text. Created when needed, shown modally and freed.
class TfrmUpdateNews final : public UpdateNewsWindow {
 public:
  TfrmUpdateNews(DesktopOpener& opener, QWidget* parent);

  // Shows the page at address.
  void Navigate(const std::string& address) override { m_wb->Navigate(address); }
  // Shows the game server's news: html as the document under caption, both read in the
  // document's character set.
  void ShowNews(const std::string& caption, const std::string& html) override;

  WebBrowser& Browser() { return *m_wb; }

 private:
  WebBrowser* m_wb;
};

}  // namespace vrh::ui
