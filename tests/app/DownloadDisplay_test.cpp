/*
 * Tests the download panel's numbers and the order in which it is drawn. ProgressFor turns a
 * received count and a total into a bar width and a percentage. DownloadDisplay draws the panel
 * through a FakeView and ends it with a closing line. DescribeCap words a rate cap. The view's
 * record shows what is drawn, while pending-event calls are only counted.
 */
#include "app/DownloadDisplay.h"

#include <gtest/gtest.h>

#include "app/FakeView.h"

namespace vrh {
namespace {

using Calls = std::vector<std::string>;

TEST(DownloadDisplayTest, BarWidthAndPercentageAreTruncatedAndNeverClamped) {
  struct Case {
    int32_t received;
    int32_t total;
    NegativeTotal negative;
    int64_t width;
    const char* percent;
  };
  // The width is received times 300 over total and the percentage is received times 100 over
  // total, both truncated: 299999 of 300000 gives 299 and 99%. A zero total counts as one (2 of 0
  // gives 600 and 200%), kAsOne does the same for -1 (3 gives 900), and kAsIs keeps a negative
  // total (3 of -2 gives -450 and -150%).
  const Case cases[] = {
      {2, 0, NegativeTotal::kAsIs, 600, "200%"},
      {150000, 300000, NegativeTotal::kAsIs, 150, "50%"},
      {299999, 300000, NegativeTotal::kAsIs, 299, "99%"},
      {400, 300, NegativeTotal::kAsIs, 400, "133%"},
      // A large count without a total must not overflow.
      {2000000000, 0, NegativeTotal::kAsIs, 600000000000, "200000000000%"},
      {3, -1, NegativeTotal::kAsOne, 900, "300%"},
      {3, -2, NegativeTotal::kAsIs, -450, "-150%"},
  };
  for (const Case& c : cases) {
    const DownloadProgress progress = ProgressFor(c.received, c.total, c.negative);
    EXPECT_EQ(progress.barWidth, c.width) << c.received << " of " << c.total;
    EXPECT_EQ(progress.percentText, c.percent) << c.received << " of " << c.total;
    EXPECT_EQ(progress.received, c.received);
    EXPECT_EQ(progress.total, c.total);
  }
}

TEST(DownloadDisplayTest, OnlyAClosingTextOfItsOwnIsDrawnAndHeldForHalfASecond) {
  test::FakeView view;
  DownloadDisplay display(view, view);
  // A panel is up only between StartDownloadDisplay and EndDownloadDisplay.
  EXPECT_FALSE(display.IsUp());
  display.StartDownloadDisplay(3, "Title", "Source");
  EXPECT_TRUE(display.IsUp());
  // An empty closing text draws Download Complete and hides the panel with no pause.
  display.EndDownloadDisplay("");
  EXPECT_FALSE(display.IsUp());
  EXPECT_EQ(view.calls, (Calls{"ShowPanel(3, Title, Source)", "ShowClosingLine(Download Complete)",
                               "HideProgressParts"}));
  // Without a pause no events are handled at all.
  EXPECT_EQ(view.pendingEventCalls, 0);

  view.calls.clear();
  display.StartDownloadDisplay(1, "Title", "Source");
  // onCall runs after each recorded call, so at Sleep(500) it sees how many pending-event calls
  // came before the pause.
  view.onCall = [&view](const std::string& call) {
    // The line is drawn before the pause, which handles no input.
    if (call == "Sleep(500)") {
      EXPECT_EQ(view.pendingEventCalls, 1);
    }
  };
  // A closing text of its own is drawn and then held for 500 ms before the parts are hidden.
  display.EndDownloadDisplay("Failed To Download");
  EXPECT_EQ(view.calls, (Calls{"ShowPanel(1, Title, Source)", "ShowClosingLine(Failed To Download)",
                               "Sleep(500)", "HideProgressParts"}));
  EXPECT_FALSE(display.IsUp());
}

// A player who capped the downloads sees the cap beside each source.
TEST(DownloadDisplayTest, ACapIsNamedBesideTheSource) {
  test::FakeView view;
  // The third argument is the cap in bytes per second, here 2 MiB/s.
  DownloadDisplay display(view, view, 2 * 1024 * 1024);
  display.StartDownloadDisplay(2, "Title", "www.example.net");
  display.SetDownloadSource("update.example.net");
  EXPECT_EQ(view.calls, (Calls{"ShowPanel(2, Title, www.example.net (at most 2 MiB/s))",
                               "SetSource(update.example.net (at most 2 MiB/s))"}));
  // Whole MiB and KiB rates show no fraction, and 1536 KiB shows 1.5 MiB; 1500 bytes, about 1.46
  // KiB, shows 1.4, so the decimal is truncated; under a KiB the rate is given in bytes.
  const std::pair<int64_t, const char*> cases[] = {{512 * 1024, "at most 512 KiB/s"},
                                                   {1536 * 1024, "at most 1.5 MiB/s"},
                                                   {1500, "at most 1.4 KiB/s"},
                                                   {100, "at most 100 B/s"}};
  for (const auto& [rate, text] : cases) EXPECT_EQ(DescribeCap(rate), text);
}

}  // namespace
}  // namespace vrh
