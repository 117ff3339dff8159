#include "ui/qt/WebBrowser.h"

#include <QApplication>
#include <QDesktopServices>
#include <QMenu>

#include <string>
#include <vector>

#include "ui/BrowserWait.h"
#include "ui/WindowFixture.h"

namespace vrh::ui {
namespace {

// What reaches the desktop's own handlers (QDesktopServices) behind the launcher's back: a page
// link the browser engine hands out itself instead of through the desktop-open seam.
class DesktopHandlers final : public QObject {
  Q_OBJECT

 public:
  DesktopHandlers() {
    for (const char* scheme : kSchemes) QDesktopServices::setUrlHandler(scheme, this, "Open");
  }
  ~DesktopHandlers() override {
    for (const char* scheme : kSchemes) QDesktopServices::unsetUrlHandler(scheme);
  }
  Q_INVOKABLE void Open(const QUrl& url) { opened.push_back(url.toString().toStdString()); }

  std::vector<std::string> opened;

 private:
  static constexpr const char* kSchemes[] = {"http", "https",      "mailto",
                                             "file", "vrh-custom", "javascript"};
};

// One link a row, 40 pixels high; the mail link asks for more than a subject and a body. On its own, the page tries to open a window and to leave for
// a mail program and a custom scheme as soon as it has loaded.
const std::string kLinkPage = R"(<html><head><title>links</title>
<style>body { margin: 0 } a { display: block; height: 40px }</style></head><body>
<a href="mailto:support@example.test?subject=Help&attach=/etc/passwd&cc=spy@example.test&body=Hi">mail</a>
<a target="_blank" href="https://example.test/news">web page, new window</a>
<a href="file:///etc/hostname">local file</a>
<a target="_blank" href="file:///etc/hostname">local file, new window</a>
<a target="_blank" href="javascript:document.title='ran'">script, new window</a>
<a href="vrh-custom://launch">custom scheme</a>
<script>
window.open('https://popup.example.test/');
setTimeout(function () { location.href = 'mailto:auto@example.test'; }, 0);
setTimeout(function () { location.href = 'vrh-custom://auto'; }, 10);
</script></body></html>)";

class WebBrowserTest : public testing::Test {
 protected:
  WebBrowserTest() {
    browser.resize(400, 400);
    browser.show();
  }

  // Shows html and waits until its title is there.
  void Show(const std::string& html, const std::string& title) {
    browser.LoadHtml(html);
    ASSERT_TRUE(
        test::WaitUntil([&] { return test::Evaluate(browser, "document.title") == title; }));
  }
  void ClickRow(int row) { test::ClickAt(browser, QPoint(100, row * 40 + 20)); }

  DesktopHandlers desktop;
  test::RecordingOpener opener;
  WebBrowser browser{opener, nullptr};
};

TEST_F(WebBrowserTest, OnlyClickedWebAndMailLinksLeaveThePageAndOnlyThroughTheSeam) {
  Show(kLinkPage, "links");
  for (int row = 0; row < 6; ++row) ClickRow(row);
  // The last two clicks, of either kind, show that everything before them has been decided.
  ClickRow(1);
  ClickRow(0);

  ASSERT_TRUE(test::WaitUntil([&] { return opener.opened.size() >= 4; }));
  EXPECT_EQ(opener.opened, (std::vector<std::string>{
                               "mailto:support@example.test?subject=Help&body=Hi",
                               "https://example.test/news",
                               "https://example.test/news",
                               "mailto:support@example.test?subject=Help&body=Hi",
                           }));
  EXPECT_EQ(desktop.opened, std::vector<std::string>{});
  // The page stayed where it was.
  EXPECT_EQ(test::Evaluate(browser, "document.title"), "links");
}

// A right click reaches the page, which does not cancel it, and no menu of the browser shows.
TEST_F(WebBrowserTest, TheBrowsersContextMenuNeverShows) {
  EXPECT_EQ(browser.contextMenuPolicy(), Qt::NoContextMenu);
  Show(
      "<html><head><title>menu</title></head><body style=\"height:300px\">"
      "<script>document.oncontextmenu = function () { document.title = 'asked'; };</script>"
      "</body></html>",
      "menu");

  test::ClickAt(browser, QPoint(100, 100), Qt::RightButton);

  ASSERT_TRUE(
      test::WaitUntil([&] { return test::Evaluate(browser, "document.title") == "asked"; }));
  QCoreApplication::processEvents();
  EXPECT_EQ(browser.findChild<QMenu*>(), nullptr);
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

}  // namespace
}  // namespace vrh::ui

#include "WebBrowser_test.moc"
