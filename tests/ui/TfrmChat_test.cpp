#include "ui/qt/TfrmChat.h"

#include <QBuffer>
#include <QImage>
#include <QWebEngineSettings>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/WebWindows.h"
#include "ui/BrowserWait.h"
#include "ui/WindowFixture.h"

namespace vrh::ui {
namespace {

// Nothing listens there: the chat page fails at once and the tests look at the banner.
const std::string kNoChat = "http://127.0.0.1:1/vrhchat/phpMyChat.php3";
// A banner that is one link asking for a new window.
const std::string kLinkBanner =
    "<body style=\"margin:0\"><a target=\"_blank\" href=\"http://ads.example.test/click?id=7\">"
    "<div style=\"width:600px;height:200px;background:#400\">sponsor</div></a></body>";

class TfrmChatTest : public testing::Test {
 protected:
  template <typename Widget = QWidget>
  Widget* Child(const char* name) {
    Widget* child = chat.findChild<Widget*>(name);
    EXPECT_NE(child, nullptr) << name;
    return child;
  }
  QTimer* TimerAd() { return Child<QTimer>("TimerAd"); }

  test::RecordingOpener opener;
  TfrmChat chat{kNoChat, kLinkBanner, opener, nullptr};
};

// The banner's browser covers the banner area exactly; the page's margins are taken away instead.
constexpr QRect kLoadedBanner(0, 0, 468, 60);

// An ordinary banner: a link around a 468 x 60 picture whose four corner pixels are red, green,
// blue and yellow, on grey.
std::string PictureBanner() {
  QImage picture(468, 60, QImage::Format_RGB32);
  picture.fill(Qt::gray);
  picture.setPixelColor(0, 0, Qt::red);
  picture.setPixelColor(467, 0, Qt::green);
  picture.setPixelColor(0, 59, Qt::blue);
  picture.setPixelColor(467, 59, Qt::yellow);
  QBuffer png;
  png.open(QIODevice::WriteOnly);
  picture.save(&png, "PNG");
  return "<a target=\"_blank\" href=\"http://ads.example.test/click\"><img src=\"data:image/png;"
         "base64," +
         png.data().toBase64().toStdString() +
         "\" width=\"468\" height=\"60\" border=\"0\" alt=\"Click here to visit our sponsor\"></a>";
}

// The four corners of the banner area as the player sees them, top left first.
std::vector<QColor> Corners(QWidget& area) {
  const QImage shown = area.grab().toImage();
  return {shown.pixelColor(0, 0), shown.pixelColor(467, 0), shown.pixelColor(0, 59),
          shown.pixelColor(467, 59)};
}

TEST_F(TfrmChatTest, EveryCompletedBannerReArmsTheTimerAt25To45SecondsWithoutGrowing) {
  std::set<int> intervals;
  for (int completion = 0; completion < 2000; ++completion) {
    chat.WbAdvertisementDocumentComplete();
    const int interval = TimerAd()->interval();
    ASSERT_GE(interval, 25000);
    ASSERT_LE(interval, 44999);
    ASSERT_TRUE(TimerAd()->isActive());
    ASSERT_EQ(Child("wbAdvertisement")->geometry(), kLoadedBanner);
    intervals.insert(interval);
  }
  // Pseudo-random: 2000 draws from 20000 values repeat only a few.
  EXPECT_GT(intervals.size(), 1500u);
}

TEST_F(TfrmChatTest, TheBannerStaysCentredAsTheWindowIsResized) {
  chat.show();
  EXPECT_EQ(chat.size(), QSize(734, 547));
  EXPECT_EQ(Child("pnlAdvertisement")->geometry(), QRect(133, 0, 468, 60));
  const std::pair<int, int> cases[] = {{1000, 266}, {469, 0}, {468, 0}, {300, -84}, {301, -83}};
  for (const auto& [width, left] : cases) {
    chat.resize(width, 547);
    EXPECT_EQ(Child("pnlAdvertisement")->geometry(), QRect(left, 0, 468, 60)) << width;
  }
  EXPECT_EQ(Child("Panel1")->height(), 60);
}

// The banner loads for real once the window runs; a click on its target="_blank" link goes to
// the player's browser and leaves the banner where it was.
TEST_F(TfrmChatTest, ABannerLinkAskingForANewWindowOpensInThePlayersBrowser) {
  auto* banner = Child<WebBrowser>("wbAdvertisement");
  QSignalSpy loaded(banner, &QWebEngineView::loadFinished);
  chat.show();
  ASSERT_TRUE(test::WaitUntil([&] { return loaded.count() >= 2; }));  // blank, then the banner
  EXPECT_EQ(test::Evaluate(*banner, "document.body.innerText"), "sponsor");
  EXPECT_EQ(banner->geometry(), kLoadedBanner);

  test::ClickAt(*banner, QPoint(100, 50));

  ASSERT_TRUE(test::WaitUntil([&] { return !opener.opened.empty(); }));
  EXPECT_EQ(opener.opened, std::vector<std::string>{"http://ads.example.test/click?id=7"});
  EXPECT_EQ(test::Evaluate(*banner, "document.body.innerText"), "sponsor");
  for (const char* browser : {"wbChat", "wbAdvertisement"}) {
    const QWebEngineSettings* settings = Child<WebBrowser>(browser)->page()->settings();
    EXPECT_FALSE(settings->testAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls));
    EXPECT_FALSE(settings->testAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls));
    EXPECT_EQ(Child<WebBrowser>(browser)->contextMenuPolicy(), Qt::NoContextMenu);
  }
}

// Any ordinary banner page shows whole in the banner area, without blank strips: one that leaves
// its margins to the browser, one that sets none, one that centres the banner.
TEST(TfrmChatBannerTest, AnOrdinaryBannerPageShowsWholeInTheBannerArea) {
  const std::string banner = PictureBanner();
  const std::pair<const char*, std::string> cases[] = {
      {"no style at all", banner},
      {"margin:0", "<html><body style=\"margin:0\">" + banner + "</body></html>"},
      {"centred, with a doctype", "<!DOCTYPE html><html><body><center>" + banner +
                                     "</center></body></html>"},
  };
  const std::vector<QColor> expected = {Qt::red, Qt::green, Qt::blue, Qt::yellow};
  for (const auto& [name, html] : cases) {
    SCOPED_TRACE(name);
    test::RecordingOpener opener;
    TfrmChat chat(kNoChat, html, opener, nullptr);
    auto* area = chat.findChild<QWidget*>("pnlAdvertisement");
    chat.show();
    const bool whole = test::WaitUntil([&] { return Corners(*area) == expected; });
    EXPECT_TRUE(whole) << Corners(*area)[0].name().toStdString() << " "
                       << Corners(*area)[3].name().toStdString();
  }
}

}  // namespace
}  // namespace vrh::ui
