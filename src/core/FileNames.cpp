/*
 * ASCII-only case folding and comparison, escaping of control bytes for display, and lookup of a
 * directory entry without regard to case; bytes from 0x80 up pass through every helper unchanged.
 */
#include "core/FileNames.h"

#include <algorithm>
#include <optional>
#include <string>
#include <system_error>

namespace vrh {
namespace {

// Only A to Z change; the locale plays no part.
char LowerAscii(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

char UpperAscii(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace

std::string ToUpperAscii(std::string_view name) {
  std::string upper(name);
  std::ranges::transform(upper, upper.begin(), UpperAscii);
  return upper;
}

std::string ToLowerAscii(std::string_view name) {
  std::string lower(name);
  std::ranges::transform(lower, lower.begin(), LowerAscii);
  return lower;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  // Names of different lengths are unequal before any character is compared.
  return std::ranges::equal(a, b, [](char x, char y) { return LowerAscii(x) == LowerAscii(y); });
}

std::string EscapeControls(std::string_view name) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string shown;
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f) {
      // Byte 0x1b gives "\x1b": its high nibble 1 and low nibble b index kHex.
      shown += {'\\', 'x', kHex[byte >> 4], kHex[byte & 0xf]};
    } else {
      shown += c;
    }
  }
  return shown;
}

std::filesystem::path ResolveNoCase(const std::filesystem::path& dir, std::string_view name) {
  std::filesystem::path exact = dir / std::string(name);
  std::error_code error;
  // symlink_status does not follow links, so a dangling link with the exact name still counts as
  // existing.
  if (std::filesystem::symlink_status(exact, error).type() !=
          std::filesystem::file_type::not_found &&
      !error) {
    return exact;
  }
  std::optional<std::string> best;
  // A directory that cannot be listed ends the scan quietly and the exact spelling is returned.
  for (std::filesystem::directory_iterator it(dir, error), end; !error && it != end;
       it.increment(error)) {
    std::string candidate = it->path().filename().string();
    // Ties go to the byte-wise smallest name, so "VRHC.DAT" wins over "vrhc.dat".
    if (EqualsNoCase(candidate, name) && (!best || candidate < *best)) best = std::move(candidate);
  }
  return best ? dir / *best : exact;
}

}  // namespace vrh
