#pragma once

#include <chrono>
#include <filesystem>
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
// about, data); a link the player clicks that leaves the page (a new window, or a scheme it does
// not show) opens in the player's own programs only for http, https and mailto. Schemes are
// compared as URLs carry them, in lower case.
bool ShownInLauncher(std::string_view scheme);
bool OpensOutsideLauncher(std::string_view scheme);

// The built-in banner: a script that cancels the context menu and the right and middle mouse
// buttons on the document, and a plain 468 x 60 banner of the game that links nowhere.
extern const std::string_view kNeutralBanner;

}  // namespace vrh
