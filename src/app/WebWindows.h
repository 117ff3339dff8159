#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/Deployment.h"

// The rules of the update-news and live-chat windows; the windows only draw what these say.
namespace vrh {

// The live-chat window's banner area.
inline constexpr int kBannerWidth = 468;
inline constexpr int kBannerHeight = 60;

// The largest pseudo-random number BannerInterval takes.
inline constexpr int kBannerRandomMax = 32767;

// The text a browser window shows as its document: each line of text followed by a line break
// (CR LF), whatever line ends the text had.
std::string DocumentText(std::string_view text);

// The character set a news text or a banner is read in: the one a <meta> tag declares within the
// document's first 1024 bytes (charset=NAME, in lower case), else "windows-1252", the game's
// code page. The Latin labels browsers read as windows-1252 ("iso-8859-1", "latin1", "ascii",
// "us-ascii") give "windows-1252" too. The browser reads the document in it and the news
// window its caption, so both read alike.
std::string DocumentCharset(std::string_view html);

// A news text as plain text, for a window that shows no HTML: the tags are removed (with the
// contents of script, style and head elements and of comments), a line break (<br>) and the edge
// of a block (a paragraph, heading, list item, table row, division) start a new line, runs of
// white space in the source read as one blank as a browser shows them, and character references
// are decoded (the named ones of plain text, decimal and hexadecimal numbers; a number that
// names no character gives U+FFFD; an unknown name stays as written). html is UTF-8 and so is
// the answer, whose lines carry no leading or trailing blanks and which has no empty first or
// last line and never two empty lines in a row.
std::string NewsPlainText(std::string_view html);

// How long the banner stays before it is reloaded, from a pseudo-random number in 0 to
// kBannerRandomMax: 25000 ms plus the number modulo 20000, so 25000 to 44999 ms.
std::chrono::milliseconds BannerInterval(int random);

// The banner's left edge that keeps it centred in a window client area this wide; the division
// rounds toward zero, and a window narrower than the banner gives a negative edge.
int BannerLeft(int clientWidth);

// The banner's HTML: the deployment's ADVERTISEMENT_HTML_FILE in the program directory (its name
// matched without regard to case), or kNeutralBanner when the key is empty or the file cannot
// be read.
std::string AdvertisementHtml(const std::filesystem::path& programDir, const Deployment& deployment);

// Links on the pages: the launcher's browser shows only documents of these schemes (http, https,
// about, data), compared as URLs carry them, in lower case.
bool ShownInLauncher(std::string_view scheme);
// A link the player clicked that leaves the page (a new window, or a scheme the browser does not
// show), given percent-encoded, as it goes to the player's own programs: http and https as they
// are; mailto with its address and only its subject and body fields (whatever else a page adds,
// such as a copy to someone or a file to attach, stays behind); nothing for any other scheme.
std::optional<std::string> OutsideAddress(std::string_view url);

// The style every banner document gets on top of its own: no margins and no scroll bars, so a
// 468 x 60 banner at the top left of its page fills the banner area whole, whatever margins the
// page sets or leaves to the browser. The banner's browser fills the banner area exactly.
extern const std::string_view kBannerStyle;

// The built-in banner: a script that cancels the context menu and the right and middle mouse
// buttons on the document, and a plain 468 x 60 banner of the game that links nowhere.
extern const std::string_view kNeutralBanner;

}  // namespace vrh
