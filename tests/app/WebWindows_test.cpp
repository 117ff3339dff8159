#include "app/WebWindows.h"

#include <gtest/gtest.h>

#include "support/TempDir.h"

namespace vrh {
namespace {

using std::chrono::milliseconds;

TEST(WebWindowsTest, EveryLineOfADocumentEndsWithALineBreak) {
  EXPECT_EQ(DocumentText("<p>a</p>\n<p>b</p>"), "<p>a</p>\r\n<p>b</p>\r\n");
  EXPECT_EQ(DocumentText("one\r\ntwo\rthree\n"), "one\r\ntwo\r\nthree\r\n");
  EXPECT_EQ(DocumentText(""), "");
}

TEST(WebWindowsTest, TheBannerStaysTwentyFiveToFortyFiveSeconds) {
  const std::pair<int, milliseconds> cases[] = {
      {0, milliseconds(25000)},     {1, milliseconds(25001)},     {19999, milliseconds(44999)},
      {20000, milliseconds(25000)}, {32767, milliseconds(37767)},
  };
  for (const auto& [random, interval] : cases) EXPECT_EQ(BannerInterval(random), interval) << random;
}

TEST(WebWindowsTest, TheBannerIsCentredAndGoesNegativeBelowItsWidth) {
  const std::pair<int, int> cases[] = {{734, 133}, {735, 133}, {1000, 266}, {468, 0},
                                       {467, 0},   {466, -1},  {300, -84},  {0, -234}};
  for (const auto& [width, left] : cases) EXPECT_EQ(BannerLeft(width), left) << width;
}

TEST(WebWindowsTest, TheBannerComesFromTheDeploymentsFileOrIsTheNeutralOne) {
  test::TempDir dir;
  test::WriteFile(dir / "ads/Banner.HTML", "<a target=\"_blank\" href=\"http://ads\">ad</a>");
  Deployment deployment;
  EXPECT_EQ(AdvertisementHtml(dir.path(), deployment), kNeutralBanner);

  deployment.advertisementHtmlFile = "ADS/banner.html";
  EXPECT_EQ(AdvertisementHtml(dir.path(), deployment),
            "<a target=\"_blank\" href=\"http://ads\">ad</a>");

  deployment.advertisementHtmlFile = "ads/missing.html";
  EXPECT_EQ(AdvertisementHtml(dir.path(), deployment), kNeutralBanner);
  // The neutral banner keeps the player's right and middle buttons and context menu off it.
  for (const char* handler : {"oncontextmenu", "onmousedown", "onmouseup"}) {
    EXPECT_NE(kNeutralBanner.find(handler), std::string_view::npos) << handler;
  }
}

}  // namespace
}  // namespace vrh
