/*
 * Checks an HTTP request head strictly and answers questions on it: Parse splits the request line
 * at its first two blanks and every following CRLF-ended line at its first colon, rejecting the
 * whole head on any malformed part. FileNameBelow, Field and KeepsAlive then read only the parsed
 * target, fields and version.
 */
#include "server/HttpRequest.h"

#include <algorithm>

#include "core/FileNames.h"

namespace vrh::server {
namespace {

constexpr std::string_view kLineEnd = "\r\n";

bool IsTokenChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

bool IsToken(std::string_view text) {
  return !text.empty() && std::ranges::all_of(text, IsTokenChar);
}

// Visible ASCII, no blanks: what a request target is made of.
bool IsTargetText(std::string_view text) {
  // Only targets starting with '/' are accepted, so "*" and absolute URLs fail here.
  return !text.empty() && text.front() == '/' &&
         std::ranges::all_of(text, [](char c) { return c > 0x20 && c < 0x7f; });
}

// "name: value", the value free of control characters but tabs.
bool IsHeaderField(std::string_view line) {
  const size_t colon = line.find(':');
  if (colon == std::string_view::npos || !IsToken(line.substr(0, colon))) return false;
  // The cast lets bytes from 0x80 up pass, as do blanks and tabs; only the other control
  // characters and DEL fail.
  return std::ranges::all_of(line.substr(colon + 1), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return c == '\t' || (byte >= 0x20 && byte != 0x7f);
  });
}

std::string_view Trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  // Example: " \tgzip " gives "gzip"; a text of blanks only gives an empty view.
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The percent-decoded text; none when an escape is malformed.
std::optional<std::string> PercentDecoded(std::string_view text) {
  std::string decoded;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      decoded += text[i];
      continue;
    }
    // An escape needs two characters after the '%': in "a%4" i is 1 and i + 2 is 3, the size, so
    // it is refused, while "a%41" decodes to "aA".
    if (i + 2 >= text.size()) return std::nullopt;
    const int high = HexValue(text[i + 1]);
    const int low = HexValue(text[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    decoded += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return decoded;
}

}  // namespace

std::optional<HttpRequest> HttpRequest::Parse(std::string_view head) {
  if (!head.ends_with(kEndOfHead)) return std::nullopt;
  // One CRLF is dropped so the head ends with the last line's own CRLF; every line, the request
  // line included, then ends in kLineEnd.
  head.remove_suffix(kLineEnd.size());
  const size_t lineEnd = head.find(kLineEnd);
  const std::string_view line = head.substr(0, lineEnd);
  const size_t firstBlank = line.find(' ');
  // A third blank stays inside the version, so "GET / HTTP/1.1 x" fails the version check below.
  const size_t secondBlank = line.find(' ', firstBlank + 1);
  if (firstBlank == std::string_view::npos || secondBlank == std::string_view::npos) {
    return std::nullopt;
  }
  const std::string_view method = line.substr(0, firstBlank);
  const std::string_view target = line.substr(firstBlank + 1, secondBlank - firstBlank - 1);
  const std::string_view version = line.substr(secondBlank + 1);
  if (!IsToken(method) || !IsTargetText(target) ||
      (version != "HTTP/1.1" && version != "HTTP/1.0")) {
    return std::nullopt;
  }
  HttpRequest request{std::string(method), std::string(target), std::string(version), {}};
  // After the trim the head ends in kLineEnd, so find always lands on a line end; an empty line in
  // the middle has no colon and fails IsHeaderField.
  for (size_t start = lineEnd + kLineEnd.size(); start < head.size();) {
    const size_t end = head.find(kLineEnd, start);
    const std::string_view field = head.substr(start, end - start);
    if (!IsHeaderField(field)) return std::nullopt;
    const size_t colon = field.find(':');
    // The name keeps its letter case as sent; the value loses the blanks and tabs around it.
    request.fields.emplace_back(field.substr(0, colon), Trimmed(field.substr(colon + 1)));
    start = end + kLineEnd.size();
  }
  return request;
}

std::string HttpRequest::FileNameBelow(std::string_view prefix) const {
  std::string_view path = target;
  // The query is cut before decoding, so "/updates/a%3Fb" names the file "a?b".
  path = path.substr(0, path.find('?'));
  if (!path.starts_with(prefix)) return {};
  const auto name = PercentDecoded(path.substr(prefix.size()));
  // The checks run on the decoded name, so "%2e%2e" and "%2F" are refused as ".." and a slash; the
  // three-character view includes the NUL byte, which "%00" would decode to.
  if (!name || name->empty() || *name == "." || *name == ".." ||
      name->find_first_of(std::string_view("/\\\0", 3)) != std::string::npos) {
    return {};
  }
  return *name;
}

std::optional<std::string> HttpRequest::Field(std::string_view name) const {
  std::optional<std::string> found;
  for (const auto& [fieldName, value] : fields) {
    if (!EqualsNoCase(fieldName, name)) continue;
    // A second field of that name makes the answer none rather than either value.
    if (found) return std::nullopt;
    found = value;
  }
  return found;
}

bool HttpRequest::KeepsAlive() const {
  bool close = false;
  bool keepAlive = false;
  for (const auto& [fieldName, value] : fields) {
    if (!EqualsNoCase(fieldName, "Connection")) continue;
    // The value is a comma-separated list; each option is trimmed and compared with letter case
    // ignored, and close wins: "keep-alive, Close" gives false.
    for (std::string_view rest = value; !rest.empty();) {
      const size_t comma = rest.find(',');
      const std::string_view option = Trimmed(rest.substr(0, comma));
      close |= EqualsNoCase(option, "close");
      keepAlive |= EqualsNoCase(option, "keep-alive");
      rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    }
  }
  return !close && (version == "HTTP/1.1" || keepAlive);
}

}  // namespace vrh::server
