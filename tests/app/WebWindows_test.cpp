/*
 * Pins the free functions behind the launcher's web windows to fixed inputs: document line breaks,
 * banner timing, position and source, the charset a document is read in, which link addresses may
 * leave a page, and news HTML turned into plain text. Each table test streams its input on
 * failure, so a failing case names itself.
 */
#include "app/WebWindows.h"

#include <gtest/gtest.h>

#include "support/TempDir.h"

namespace vrh {
namespace {

using std::chrono::milliseconds;

TEST(WebWindowsTest, EveryLineOfADocumentEndsWithALineBreak) {
  // A lone LF or CR becomes CRLF, and a last line without a break gains one; an empty document
  // stays empty rather than gaining a break.
  EXPECT_EQ(DocumentText("<p>a</p>\n<p>b</p>"), "<p>a</p>\r\n<p>b</p>\r\n");
  EXPECT_EQ(DocumentText("one\r\ntwo\rthree\n"), "one\r\ntwo\r\nthree\r\n");
  EXPECT_EQ(DocumentText(""), "");
}

TEST(WebWindowsTest, TheBannerStaysTwentyFiveToFortyFiveSeconds) {
  // The cases fit 25000 ms plus the random value modulo 20000: 32767 leaves 12767, giving 37767,
  // and 20000 wraps back to 25000.
  const std::pair<int, milliseconds> cases[] = {
      {0, milliseconds(25000)},     {1, milliseconds(25001)},     {19999, milliseconds(44999)},
      {20000, milliseconds(25000)}, {32767, milliseconds(37767)},
  };
  for (const auto& [random, interval] : cases) EXPECT_EQ(BannerInterval(random), interval) << random;
}

TEST(WebWindowsTest, TheBannerIsCentredAndGoesNegativeBelowItsWidth) {
  // The cases fit (width - 468) / 2 with C++ division truncating toward zero: 735 gives 267 / 2 =
  // 133, and 467 gives -1 / 2 = 0, not -1.
  const std::pair<int, int> cases[] = {{734, 133}, {735, 133}, {1000, 266}, {468, 0},
                                       {467, 0},   {466, -1},  {300, -84},  {0, -234}};
  for (const auto& [width, left] : cases) EXPECT_EQ(BannerLeft(width), left) << width;
}

TEST(WebWindowsTest, TheBannerComesFromTheDeploymentsFileOrIsTheNeutralOne) {
  test::TempDir dir;
  test::WriteFile(dir / "ads/Banner.HTML", "<a target=\"_blank\" href=\"http://ads\">ad</a>");
  Deployment deployment;
  EXPECT_EQ(AdvertisementHtml(dir.path(), deployment), kNeutralBanner);

  // Found although each part of the name differs in letter case from the file written above, so
  // the lookup ignores case.
  deployment.advertisementHtmlFile = "ADS/banner.html";
  EXPECT_EQ(AdvertisementHtml(dir.path(), deployment),
            "<a target=\"_blank\" href=\"http://ads\">ad</a>");

  // A named file that is missing also falls back to the neutral banner instead of failing.
  deployment.advertisementHtmlFile = "ads/missing.html";
  EXPECT_EQ(AdvertisementHtml(dir.path(), deployment), kNeutralBanner);
  // The neutral banner keeps the player's right and middle buttons and context menu off it.
  for (const char* handler : {"oncontextmenu", "onmousedown", "onmouseup"}) {
    EXPECT_NE(kNeutralBanner.find(handler), std::string_view::npos) << handler;
  }
}

TEST(WebWindowsTest, ADocumentIsReadInTheCharsetItDeclaresElseTheGamesCodePage) {
  // With no declaration the result is windows-1252, as it is for the iso-8859-1 and us-ascii
  // labels; labels come back lower-cased, quoting and spaces around the equals sign may vary, and
  // an empty label or a charset outside a meta tag is ignored.
  const std::pair<const char*, const char*> cases[] = {
      {"<p>Caf\xE9 news</p>", "windows-1252"},
      {"<html><head><meta charset=\"UTF-8\"></head>", "utf-8"},
      {"<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; Charset = koi8-r\">", "koi8-r"},
      {"<meta charset='iso-8859-1'>", "windows-1252"},
      {"<meta charset=us-ascii>", "windows-1252"},
      {"<meta name=\"description\" content=\"x\"><meta charset=utf-8>", "utf-8"},
      {"<p>charset=utf-8</p>", "windows-1252"},
      {"<meta charset=\"\">", "windows-1252"},
  };
  for (const auto& [html, charset] : cases) EXPECT_EQ(DocumentCharset(html), charset) << html;
  // Only the start counts, as a browser's look ahead.
  EXPECT_EQ(DocumentCharset(std::string(1024, ' ') + "<meta charset=utf-8>"), "windows-1252");
}

// A page's link reaches the player's programs only as a web page or a mail with its address,
// subject and body: a mail program must not be handed a file to attach or a copy to send.
TEST(WebWindowsTest, OnlyWebPagesAndMailsWithAddressSubjectAndBodyLeaveThePage) {
  // Mailto keeps only parameters named subject or body in any letter case, without decoding
  // escaped names, so %61ttach and %62ody are dropped; an escaped ampersand stays inside its
  // value, the fragment is dropped, the scheme is lower-cased, and a query left empty loses its
  // question mark.
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"https://example.test/news?id=1#top", "https://example.test/news?id=1#top"},
      {"HTTP://example.test/", "HTTP://example.test/"},
      {"mailto:x@example.test", "mailto:x@example.test"},
      {"mailto:x@example.test?attach=/etc/passwd&body=hi", "mailto:x@example.test?body=hi"},
      {"mailto:x@example.test?subject=Help&cc=y@example.test&BODY=a%20b&bcc=z&to=w&%61ttach=f",
       "mailto:x@example.test?subject=Help&BODY=a%20b"},
      {"mailto:x@example.test?Attachment=%2Fetc%2Fpasswd&%62ody=1", "mailto:x@example.test"},
      {"mailto:x@example.test?body=a%26attach%3D%2Fetc%2Fpasswd",
       "mailto:x@example.test?body=a%26attach%3D%2Fetc%2Fpasswd"},
      {"MAILTO:x@example.test?subject=a#attach=b", "mailto:x@example.test?subject=a"},
      {"file:///etc/passwd", std::nullopt},
      {"javascript:alert(1)", std::nullopt},
      {"vrh-custom://launch", std::nullopt},
      {"no scheme", std::nullopt},
  };
  for (const auto& [url, outside] : cases) EXPECT_EQ(OutsideAddress(url), outside) << url;
}

TEST(WebWindowsTest, ANewsTextShowsAsPlainTextWithoutTagsAndWithItsCharactersDecoded) {
  // Whitespace runs collapse and the ends are trimmed; br and block elements break lines, with at
  // most one empty line in a row; head, style, script and comments vanish. Numeric references
  // become UTF-8, zero, surrogate or too large ones a replacement sequence; &euro; is decoded but
  // &eacute; is left as written.
  const std::pair<const char*, const char*> cases[] = {
      {"<html><body><b>Grand</b> opening</body></html>", "Grand opening"},
      {"  two\r\n  lines   in  the\tsource  ", "two lines in the source"},
      {"first<br>second<BR/>third", "first\nsecond\nthird"},
      {"<h1>News</h1><p>One.</p><p>Two.</p>", "News\nOne.\nTwo."},
      {"<p>a</p><br><br><br><p>b</p>", "a\n\nb"},
      {"<head><title>T</title><style>p{}</style></head><script>x<1</script>shown",
       "shown"},
      {"before<!-- <b>hidden</b> -->after", "beforeafter"},
      {"Fish &amp; Chips &lt;3 &quot;ok&quot; &#39;q&#39;", "Fish & Chips <3 \"ok\" 'q'"},
      {"&#233;t&#xE9; &euro;5 caf&eacute;", "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC" "5 caf&eacute;"},
      {"&#0; &#xD800; &#x110000;", "\xEF\xBF\xBD \xEF\xBF\xBD \xEF\xBF\xBD"},
      {"a & b &#x; &#12a; & ;", "a & b &#x; &#12a; & ;"},
      {"unclosed <b", "unclosed"},
      {"", ""},
  };
  for (const auto& [html, text] : cases) EXPECT_EQ(NewsPlainText(html), text) << html;
}

}  // namespace
}  // namespace vrh
