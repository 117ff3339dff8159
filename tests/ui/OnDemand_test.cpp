// The libraries the launcher loads when first needed, loaded as it loads them: after the
// application exists, into a program that does not link them. The page windows bring Qt
// WebEngine and show a page; the click sound brings Qt Multimedia, and the first click's sound
// still plays.
#include <link.h>

#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>

#include <filesystem>
#include <string>

#include "support/TempDir.h"
#include "ui/qt/ClickSound.h"
#include "ui/qt/PageWindows.h"
#include "ui/WindowFixture.h"

namespace vrh::ui {
namespace {

// A generous bound on the browser's answer; the test waits on the page, never for a fixed time.
constexpr int kBrowserBoundMs = 30000;

// Whether a library whose file name starts with prefix is loaded into this process.
bool Loaded(const std::string& prefix) {
  struct Search {
    const std::string& prefix;
    bool found = false;
  } search{prefix};
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* data) {
        auto& search = *static_cast<Search*>(data);
        const std::string name = std::filesystem::path(info->dlpi_name).filename().string();
        search.found = search.found || name.starts_with(search.prefix);
        return 0;
      },
      &search);
  return search.found;
}

TEST(OnDemandTest, TheFirstPageWindowLoadsQtWebEngineAndShowsItsPage) {
  ASSERT_FALSE(Loaded("libQt6WebEngineCore"));
  test::RecordingOpener opener;

  const std::unique_ptr<UpdateNewsWindow> news =
      LoadedPageWindows().CreateUpdateNews(opener, nullptr);
  news->ShowNews("Patch Notes",
                 "<title>not run</title><script>document.title = 'news-' + 6 * 7;</script>");
  news->show();

  EXPECT_TRUE(Loaded("libQt6WebEngineCore"));
  QWidget* browser = news->findChild<QWidget*>("wb");
  ASSERT_NE(browser, nullptr);
  EXPECT_TRUE(QTest::qWaitFor([&] { return browser->property("title").toString() == "news-42"; },
                              kBrowserBoundMs))
      << browser->property("title").toString().toStdString();
}

TEST(OnDemandTest, TheFirstClickLoadsQtMultimediaAndItsSoundPlays) {
  ASSERT_FALSE(Loaded("libQt6Multimedia"));
  ClickSound sound(std::filesystem::path(VRH_ASSETS_DIR) / "sounds" / "stoneclick.wav");
  EXPECT_FALSE(Loaded("libQt6Multimedia"));

  sound.Play();

  EXPECT_TRUE(Loaded("libQt6Multimedia"));
  // Asked for while its file is still being read, the sound plays once it has been read.
  EXPECT_TRUE(sound.IsPlaying());
  sound.Close();
  EXPECT_FALSE(sound.IsPlaying());
}

TEST(OnDemandTest, AClickWithoutItsSoundFileIsSilent) {
  vrh::test::TempDir dir;
  ClickSound sound(dir / "stoneclick.wav");

  sound.Play();

  EXPECT_FALSE(sound.IsPlaying());
}

}  // namespace
}  // namespace vrh::ui
