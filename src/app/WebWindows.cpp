#include "app/WebWindows.h"

#include <system_error>
#include <vector>

#include "core/FileHandle.h"
#include "core/PackagePath.h"
#include "core/TextLines.h"

namespace vrh {
namespace {

constexpr std::chrono::milliseconds kShortestBannerInterval{25000};
constexpr int kBannerIntervalSpread = 20000;

}  // namespace

const std::string_view kNeutralBanner = R"(<script type="text/javascript">
function vrhCancel(event) { event.preventDefault(); event.stopPropagation(); return false; }
function vrhCancelOtherButtons(event) { if (event.button !== 0) return vrhCancel(event); }
document.oncontextmenu = vrhCancel;
document.onmousedown = vrhCancelOtherButtons;
document.onmouseup = vrhCancelOtherButtons;
document.onauxclick = vrhCancel;
</script>
<style>body { margin: 17px 0 0 12px; overflow: hidden; }</style>
<div style="width:468px;height:60px;box-sizing:border-box;border:2px solid #8a6d2f;
  background:linear-gradient(#3a2a1c,#1a120c);color:#e8c36a;font-family:'Liberation Serif',serif;
  text-align:center;overflow:hidden">
<div style="font-size:24px;font-weight:bold;letter-spacing:3px;margin-top:4px">VARNHOLT</div>
<div style="font-size:13px;color:#d8cbb0">Rally your clan and meet your allies in the live chat</div>
</div>
)";

std::string DocumentText(std::string_view text) {
  std::string document;
  for (const std::string& line : SplitLines(text)) {
    document += line;
    document += "\r\n";
  }
  return document;
}

std::chrono::milliseconds BannerInterval(int random) {
  return kShortestBannerInterval + std::chrono::milliseconds(random % kBannerIntervalSpread);
}

int BannerLeft(int clientWidth) {
  return (clientWidth - kBannerWidth) / 2;
}

bool ShownInLauncher(std::string_view scheme) {
  return scheme == "http" || scheme == "https" || scheme == "about" || scheme == "data";
}

bool OpensOutsideLauncher(std::string_view scheme) {
  return scheme == "http" || scheme == "https" || scheme == "mailto";
}

std::string AdvertisementHtml(const std::filesystem::path& programDir,
                              const Deployment& deployment) {
  if (deployment.advertisementHtmlFile.empty()) return std::string(kNeutralBanner);
  try {
    const std::vector<uint8_t> bytes =
        ReadWholeFile(PackagePath(programDir).Resolve({deployment.advertisementHtmlFile}));
    return {bytes.begin(), bytes.end()};
  } catch (const std::exception&) {
    // A banner that cannot be read is no reason to keep the player from the chat.
    return std::string(kNeutralBanner);
  }
}

}  // namespace vrh
