/*
 * Tests the update-news window, whose embedded browser shows news on Play Game, on request or from
 * a web address. kNewsHtml's script writes 'news-' + 6 * 7, so a marker reading "news-42" proves
 * the script ran, while "not run" shows the page loaded without it. ReadNews builds a dialog
 * answer that waits for the browser's load to finish, then records the caption and the marker. The
 * tests cover the news mode, how the caption is read, the page served by a local reference server,
 * and the browser's file-access limits.
 */
#include "ui/qt/TfrmUpdateNews.h"

#include <QWebEngineSettings>

#include "app/GameLaunch.h"
#include "app/Launcher.h"
#include "server/ReferenceServer.h"
#include "ui/BrowserWait.h"
#include "ui/LocalServer.h"
#include "ui/WindowFixture.h"

namespace vrh::ui {
namespace {

// A news text whose script writes a marker into the document once the browser runs it.
const std::string kNewsHtml =
    "<html><body><p id=\"marker\">not run</p>\n"
    "<script>document.getElementById('marker').textContent = 'news-' + 6 * 7;</script>\n"
    "</body></html>";

struct ShownNews {
  std::string caption;
  std::string marker;
};

// Answers the update-news window once its document has loaded, with what it showed.
std::function<int(QDialog&)> ReadNews(ShownNews& shown) {
  // shown is captured by reference, so it must outlive the showing; each test keeps it alive until
  // after the dialog returns.
  return [&shown](QDialog& dialog) {
    auto& news = static_cast<TfrmUpdateNews&>(dialog);
    // The spy is set up before waiting; if no load finishes within the bound, wait returns false
    // and the expectation fails.
    QSignalSpy loaded(&news.Browser(), &QWebEngineView::loadFinished);
    EXPECT_TRUE(loaded.wait(test::kBrowserBoundMs));
    shown.caption = news.windowTitle().toStdString();
    shown.marker = test::Evaluate(news.Browser(), "document.getElementById('marker').textContent");
    return int{QDialog::Rejected};
  };
}

class NewsModeTest : public test::WindowFixture, public testing::WithParamInterface<int> {
 protected:
  NewsModeTest() {
    // The mode under test decides whether Play Game shows news, starts the update, or both.
    state.NewsMode = GetParam();
    state.NewsCaption = "Patch Notes";
    state.NewsHtml = kNewsHtml;
    window.Attach(launcher);
    // An online play status lets Play Game reach the news and update path.
    launcher.Play() = PlayStatus::Online();
  }

  LauncherState state{dir.path(), Deployment{}};
  Launcher launcher{state, window};
};

// 1: the news, then the game's update; 2: the news only; any other mode: no news.
TEST_P(NewsModeTest, PlayGameShowsTheServersNewsByItsMode) {
  const int mode = GetParam();
  const bool newsShown = mode == 1 || mode == 2;
  ShownNews shown;
  boxes.dialogAnswers.push_back(ReadNews(shown));

  Click("btnPlayGame");

  EXPECT_EQ(boxes.dialogs, newsShown ? std::vector<std::string>{"TfrmUpdateNews"}
                                     : std::vector<std::string>{});
  if (newsShown) {
    EXPECT_EQ(shown.caption, "Patch Notes");
    EXPECT_EQ(shown.marker, "news-42");
  }
  // Starting the update disables Play Game and shows the wait cursor; modes 0, 1 and 3 start it,
  // while mode 2 only shows news.
  const bool updateStarted = mode != 2;
  EXPECT_EQ(Child("btnPlayGame")->isEnabled(), !updateStarted);
  EXPECT_EQ(window.cursor().shape() == Qt::WaitCursor, updateStarted);
}

// Modes 0 and 3 both stand for "any other mode", which shows no news.
INSTANTIATE_TEST_SUITE_P(Modes, NewsModeTest, testing::Values(0, 1, 2, 3));

// The caption and the news are read alike: in the game's code page, or in what the news declares.
using NewsTextTest = test::WindowFixture;

TEST_F(NewsTextTest, TheCaptionIsReadLikeTheNews) {
  // The first case has no charset and is read in the game's code page; the second declares utf-8.
  // Both must give the same marker and caption bytes.
  const std::pair<std::string, std::string> cases[] = {
      {"Caf\xE9 news", "<p id=\"marker\">Caf\xE9 news</p>"},
      {"Caf\xC3\xA9 news", "<meta charset=\"utf-8\"><p id=\"marker\">Caf\xC3\xA9 news</p>"},
  };
  for (const auto& [caption, html] : cases) {
    SCOPED_TRACE(html);
    ShownNews shown;
    boxes.dialogAnswers.push_back(ReadNews(shown));
    window.ShowNewsText(caption, html);
    EXPECT_EQ(shown.marker, "Caf\xC3\xA9 news");
    EXPECT_EQ(shown.caption, "Caf\xC3\xA9 news");
  }
}

using UpdateNewsPageTest = test::WindowFixture;

TEST_F(UpdateNewsPageTest, ThePageComesFromTheWebServer) {
  vrh::test::TempDir repo;
  vrh::test::WriteFile(repo / "update_news.html", kNewsHtml);
  // Port 0 lets the system choose free ports, and HttpPort reports the one chosen.
  server::ServerOptions options = test::LocalServerOptions(repo.path(), 0);
  options.httpPort = 0;
  server::ReferenceServer server(options);
  server.Start();
  const std::string address =
      "http://127.0.0.1:" + std::to_string(server.HttpPort()) + "/updates/update_news.html";
  ShownNews shown;
  boxes.dialogAnswers.push_back(ReadNews(shown));

  window.ShowUpdateNewsPage(address);

  EXPECT_EQ(boxes.dialogs, std::vector<std::string>{"TfrmUpdateNews"});
  // A page opened by address gets the fixed caption, not one from the launcher state.
  EXPECT_EQ(shown.caption, "Update News");
  EXPECT_EQ(shown.marker, "news-42");
}

// The news comes from the network: it reaches no local file, not even by being sent to one.
TEST(TfrmUpdateNewsTest, APageReachesNoLocalFile) {
  vrh::test::TempDir dir;
  vrh::test::WriteFile(dir / "secret.html", "<p>secret-marker</p>");
  test::RecordingOpener opener;
  // Built with no parent and outside the window fixture, so only the window's own settings are
  // checked.
  TfrmUpdateNews news(opener, nullptr);
  const QWebEngineSettings* settings = news.Browser().page()->settings();
  EXPECT_FALSE(settings->testAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls));
  EXPECT_FALSE(settings->testAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls));
  EXPECT_EQ(news.Browser().contextMenuPolicy(), Qt::NoContextMenu);

  QSignalSpy loaded(&news.Browser(), &QWebEngineView::loadFinished);
  news.Navigate("file://" + (dir / "secret.html").string());
  ASSERT_TRUE(loaded.wait(test::kBrowserBoundMs));
  // The first loadFinished argument is false: the file load fails, and the body stays empty, so
  // secret-marker never appears.
  EXPECT_FALSE(loaded.front().front().toBool());
  EXPECT_EQ(test::Evaluate(news.Browser(), "document.body.innerText"), "");
}

}  // namespace
}  // namespace vrh::ui
