#include "app/WebWindows.h"

#include <algorithm>
#include <iterator>
#include <system_error>
#include <vector>

#include "core/FileHandle.h"
#include "core/FileNames.h"
#include "core/PackagePath.h"
#include "core/TextLines.h"

namespace vrh {
namespace {

constexpr std::chrono::milliseconds kShortestBannerInterval{25000};
constexpr int kBannerIntervalSpread = 20000;

constexpr char kFieldSeparator = '&';

constexpr std::string_view kDefaultCharset = "windows-1252";
// How far into a document a browser looks for the character set it declares.
constexpr size_t kCharsetPrescanBytes = 1024;
constexpr std::string_view kLatinLabels[] = {"iso-8859-1", "iso8859-1", "latin1", "l1",
                                             "ascii",      "us-ascii",  "cp1252"};

// The NAME of the first "charset=NAME" in a <meta> tag of text, already lower-cased.
std::string DeclaredCharset(std::string_view text) {
  for (size_t meta = text.find("<meta"); meta != std::string_view::npos;
       meta = text.find("<meta", meta + 1)) {
    const std::string_view tag = text.substr(meta, text.find('>', meta) - meta);
    size_t at = tag.find("charset");
    if (at == std::string_view::npos) continue;
    at = tag.find_first_not_of(" \t\r\n", at + 7);
    if (at == std::string_view::npos || tag[at] != '=') continue;
    at = tag.find_first_not_of(" \t\r\n\"'", at + 1);
    if (at == std::string_view::npos) continue;
    const size_t end = tag.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789-_.:", at);
    if (end != at) return std::string(tag.substr(at, end - at));
  }
  return {};
}

// The part of a mailto address after "mailto:", with its address and only its subject and body
// fields, each as it stands; a fragment is dropped too.
std::string MailtoWithoutExtras(std::string_view rest) {
  rest = rest.substr(0, rest.find('#'));
  const size_t question = rest.find('?');
  std::string kept(rest.substr(0, question));
  if (question == std::string_view::npos) return kept;
  char separator = '?';
  std::string_view fields = rest.substr(question + 1);
  while (!fields.empty()) {
    const size_t end = fields.find(kFieldSeparator);
    const std::string_view field = fields.substr(0, end);
    // Compared as written: a name spelt with escapes is not kept either.
    const std::string name = ToLowerAscii(field.substr(0, field.find('=')));
    if (name == "subject" || name == "body") {
      kept += separator;
      kept += field;
      separator = kFieldSeparator;
    }
    fields = end == std::string_view::npos ? std::string_view() : fields.substr(end + 1);
  }
  return kept;
}

}  // namespace

const std::string_view kBannerStyle =
    "html, body { margin: 0 !important; padding: 0 !important; border: 0 !important; "
    "overflow: hidden !important; }";

const std::string_view kNeutralBanner = R"(<script type="text/javascript">
function vrhCancel(event) { event.preventDefault(); event.stopPropagation(); return false; }
function vrhCancelOtherButtons(event) { if (event.button !== 0) return vrhCancel(event); }
document.oncontextmenu = vrhCancel;
document.onmousedown = vrhCancelOtherButtons;
document.onmouseup = vrhCancelOtherButtons;
document.onauxclick = vrhCancel;
</script>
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

std::string DocumentCharset(std::string_view html) {
  const std::string declared = DeclaredCharset(ToLowerAscii(html.substr(0, kCharsetPrescanBytes)));
  if (declared.empty() || std::ranges::find(kLatinLabels, declared) != std::end(kLatinLabels)) {
    return std::string(kDefaultCharset);
  }
  return declared;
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

std::optional<std::string> OutsideAddress(std::string_view url) {
  const size_t colon = url.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  const std::string scheme = ToLowerAscii(url.substr(0, colon));
  if (scheme == "http" || scheme == "https") return std::string(url);
  if (scheme != "mailto") return std::nullopt;
  return "mailto:" + MailtoWithoutExtras(url.substr(colon + 1));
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
