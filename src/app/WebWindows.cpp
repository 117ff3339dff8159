/*
 * Pure functions behind the update-news and live-chat windows, with no shared state between them.
 * DocumentCharset lower-cases the document's first 1024 bytes and lets DeclaredCharset scan <meta>
 * tags for a charset, mapping Latin labels to the default. NewsPlainText converts HTML to text in
 * one scan, using TagName, the element lists, ReferencedCharacter and AppendUtf8, then passes the
 * result through TidyLines. OutsideAddress filters mailto links through MailtoWithoutExtras. The
 * banner helpers compute its reload time and left edge and load its HTML, falling back to the
 * built-in banner.
 */
#include "app/WebWindows.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <iterator>
#include <optional>
#include <span>
#include <utility>
#include <system_error>
#include <vector>

#include "core/FileHandle.h"
#include "core/FileNames.h"
#include "core/PackagePath.h"
#include "core/TextLines.h"

namespace vrh {
namespace {

// BannerInterval adds random % 20000 to this. Example: 30000 gives 25000 + 10000 = 35000 ms.
constexpr std::chrono::milliseconds kShortestBannerInterval{25000};
constexpr int kBannerIntervalSpread = 20000;

// Separates the fields of a mailto query.
constexpr char kFieldSeparator = '&';

constexpr std::string_view kDefaultCharset = "windows-1252";
// How far into a document a browser looks for the character set it declares.
constexpr size_t kCharsetPrescanBytes = 1024;
// Labels that DocumentCharset replaces with kDefaultCharset.
constexpr std::string_view kLatinLabels[] = {"iso-8859-1", "iso8859-1", "latin1", "l1",
                                             "ascii",      "us-ascii",  "cp1252"};

// The NAME of the first "charset=NAME" in a <meta> tag of text, already lower-cased.
std::string DeclaredCharset(std::string_view text) {
  // The text is lower-cased by the caller, so "<META" matches too. Every <meta> is tried until one
  // yields a name.
  for (size_t meta = text.find("<meta"); meta != std::string_view::npos;
       meta = text.find("<meta", meta + 1)) {
    // With no '>' after the tag, the length underflows and substr takes the rest of the text.
    const std::string_view tag = text.substr(meta, text.find('>', meta) - meta);
    size_t at = tag.find("charset");
    if (at == std::string_view::npos) continue;
    // 7 is the length of "charset"; blanks may stand before the '='.
    at = tag.find_first_not_of(" \t\r\n", at + 7);
    if (at == std::string_view::npos || tag[at] != '=') continue;
    // Blanks and quotes after '=' are skipped, so charset="utf-8" and content="text/html;
    // charset=utf-8" both yield utf-8.
    at = tag.find_first_not_of(" \t\r\n\"'", at + 1);
    if (at == std::string_view::npos) continue;
    const size_t end = tag.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789-_.:", at);
    // A charset with no name characters moves on to the next <meta>.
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
      // The first kept field follows '?' and every later one follows '&', however many fields were
      // dropped between them.
      separator = kFieldSeparator;
    }
    fields = end == std::string_view::npos ? std::string_view() : fields.substr(end + 1);
  }
  return kept;
}

// The elements whose contents a plain text leaves out, and those whose end starts a new line.
constexpr std::string_view kHiddenElements[] = {"script", "style", "head", "title"};
constexpr std::string_view kBlockElements[] = {"p",  "div", "h1", "h2", "h3", "h4",
                                               "h5", "h6",  "li", "tr", "table", "ul",
                                               "ol", "blockquote", "pre", "hr"};

// Changes each byte in place, so the result has the same length and offsets as its input;
// NewsPlainText relies on this to use positions found in the lower-case copy on the original.
std::string LowerAscii(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}

void AppendUtf8(std::string& out, uint32_t code) {
  // Zero, surrogates and values past U+10FFFF become U+FFFD.
  if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) code = 0xFFFD;
  // Encodes one to four UTF-8 bytes by range. Example: U+2014 gives E2 80 94.
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// The character a reference names (the text between '&' and ';'), or nothing.
std::optional<uint32_t> ReferencedCharacter(std::string_view name) {
  static constexpr std::pair<std::string_view, uint32_t> kNamed[] = {
      {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}, {"nbsp", 0xA0},
      {"copy", 0xA9}, {"reg", 0xAE}, {"trade", 0x2122}, {"hellip", 0x2026}, {"mdash", 0x2014},
      {"ndash", 0x2013}, {"lsquo", 0x2018}, {"rsquo", 0x2019}, {"ldquo", 0x201C},
      {"rdquo", 0x201D}, {"euro", 0x20AC}};
  // A lone "#" is too short and falls through to the name table, which does not match it.
  if (name.size() >= 2 && name[0] == '#') {
    const bool hex = name[1] == 'x' || name[1] == 'X';
    const std::string_view digits = name.substr(hex ? 2 : 1);
    // At most 8 digits, so neither 99999999 nor 0xFFFFFFFF overflows uint32; values past U+10FFFF
    // are later replaced by AppendUtf8.
    if (digits.empty() || digits.size() > 8) return std::nullopt;
    uint32_t code = 0;
    for (const char digit : digits) {
      const int value = std::isdigit(static_cast<unsigned char>(digit))
                            ? digit - '0'
                            : (hex && std::isxdigit(static_cast<unsigned char>(digit))
                                   ? std::tolower(static_cast<unsigned char>(digit)) - 'a' + 10
                                   : -1);
      // Any other character rejects the whole reference, and the caller keeps the '&' as text.
      if (value < 0) return std::nullopt;
      code = code * (hex ? 16 : 10) + static_cast<uint32_t>(value);
    }
    return code;
  }
  // Names match case-sensitively, so "AMP" stays as written.
  for (const auto& [known, code] : kNamed) {
    if (name == known) return code;
  }
  return std::nullopt;
}

// A tag's name in lower case without its '/', and whether it ends an element.
std::pair<std::string, bool> TagName(std::string_view tag) {
  const bool closing = !tag.empty() && tag[0] == '/';
  if (closing) tag.remove_prefix(1);
  size_t end = 0;
  while (end < tag.size() && std::isalnum(static_cast<unsigned char>(tag[end]))) ++end;
  return {LowerAscii(tag.substr(0, end)), closing};
}

bool Among(std::string_view name, std::span<const std::string_view> names) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// The text's lines without their outer blanks, no empty line first or last, none doubled.
std::string TidyLines(std::string_view text) {
  std::string tidy;
  // Counts empty lines since the last text line; at most two line breaks are emitted, so a run of
  // empty lines becomes one.
  int pendingBreaks = 0;
  size_t start = 0;
  // The <= lets the last line, or an empty text, be handled; start then passes the end. Example:
  // "a\n\n\n b " gives "a\n\nb", and the trailing empty line is never emitted.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
    while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
    if (line.empty()) {
      ++pendingBreaks;
    } else {
      if (!tidy.empty()) tidy.append(std::min(pendingBreaks + 1, 2), '\n');
      tidy += line;
      pendingBreaks = 0;
    }
    start = end + 1;
  }
  return tidy;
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
  // Only the first kCharsetPrescanBytes bytes are scanned, lower-cased so an upper-case tag or
  // name matches.
  const std::string declared = DeclaredCharset(ToLowerAscii(html.substr(0, kCharsetPrescanBytes)));
  // Example: "iso-8859-1" or no declaration gives "windows-1252", while "utf-8" is kept.
  if (declared.empty() || std::ranges::find(kLatinLabels, declared) != std::end(kLatinLabels)) {
    return std::string(kDefaultCharset);
  }
  return declared;
}

std::chrono::milliseconds BannerInterval(int random) {
  return kShortestBannerInterval + std::chrono::milliseconds(random % kBannerIntervalSpread);
}

int BannerLeft(int clientWidth) {
  // Example: 600 gives 66, 467 gives 0 because the division rounds toward zero, and 400 gives -34.
  return (clientWidth - kBannerWidth) / 2;
}

bool ShownInLauncher(std::string_view scheme) {
  // An exact comparison, so callers pass the scheme already in lower case.
  return scheme == "http" || scheme == "https" || scheme == "about" || scheme == "data";
}

std::optional<std::string> OutsideAddress(std::string_view url) {
  // Without a colon there is no scheme and nothing leaves the page.
  const size_t colon = url.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  const std::string scheme = ToLowerAscii(url.substr(0, colon));
  // Only the scheme is lower-cased for the test; http and https addresses are returned exactly as
  // given.
  if (scheme == "http" || scheme == "https") return std::string(url);
  if (scheme != "mailto") return std::nullopt;
  return "mailto:" + MailtoWithoutExtras(url.substr(colon + 1));
}

std::string AdvertisementHtml(const std::filesystem::path& programDir,
                              const Deployment& deployment) {
  // An empty key returns the built-in banner without touching the disk.
  if (deployment.advertisementHtmlFile.empty()) return std::string(kNeutralBanner);
  try {
    const std::vector<uint8_t> bytes =
        ReadWholeFile(PackagePath(programDir).Resolve({deployment.advertisementHtmlFile}));
    // The bytes are returned as they are; any character-set handling is left to DocumentCharset.
    return {bytes.begin(), bytes.end()};
  } catch (const std::exception&) {
    // A banner that cannot be read is no reason to keep the player from the chat.
    return std::string(kNeutralBanner);
  }
}

std::string NewsPlainText(std::string_view html) {
  // Used only to find a hidden element's end tag; its offsets match html because LowerAscii keeps
  // the length.
  const std::string lower = LowerAscii(html);
  std::string text;
  size_t at = 0;
  while (at < html.size()) {
    const char c = html[at];
    if (html.substr(at, 4) == "<!--") {
      const size_t end = html.find("-->", at + 4);
      // An unterminated comment swallows the rest of the document.
      at = end == std::string_view::npos ? html.size() : end + 3;
      continue;
    }
    if (c == '<') {
      const size_t end = html.find('>', at);
      // A '<' with no '>' after it ends the text; everything after it is dropped.
      if (end == std::string_view::npos) break;
      const auto [name, closing] = TagName(html.substr(at + 1, end - at - 1));
      at = end + 1;
      if (!closing && Among(name, kHiddenElements)) {
        // The contents run to the element's end tag, whatever they hold.
        const size_t close = lower.find("</" + name, at);
        const size_t closeEnd = close == std::string::npos ? close : lower.find('>', close);
        // Without an end tag, the rest of the document counts as the element's contents and is
        // dropped.
        at = closeEnd == std::string::npos ? html.size() : closeEnd + 1;
      } else if (name == "br") {
        // Every <br> adds a break, even several in a row; TidyLines later caps the empty lines.
        text += '\n';
      } else if (Among(name, kBlockElements) && !text.empty() && text.back() != '\n') {
        text += '\n';
      }
      continue;
    }
    ++at;
    if (c == '&') {
      // Only references of up to 10 characters before ';' are tried. Example: "&amp;" gives '&',
      // "&copy;" gives U+00A9 as two UTF-8 bytes, and "&foo;" keeps the '&' and then copies "foo;"
      // as text.
      const size_t end = html.find(';', at);
      const std::optional<uint32_t> code =
          end == std::string_view::npos || end - at > 10
              ? std::nullopt
              : ReferencedCharacter(html.substr(at, end - at));
      if (code) {
        AppendUtf8(text, *code);
        at = end + 1;
      } else {
        text += '&';
      }
    } else if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f') {
      // A run of white space becomes one space, and none is added at the start or right after a
      // line break.
      if (!text.empty() && text.back() != ' ' && text.back() != '\n') text += ' ';
    } else {
      // Other bytes, including each byte of a UTF-8 sequence, are copied unchanged.
      text += c;
    }
  }
  return TidyLines(text);
}

}  // namespace vrh
