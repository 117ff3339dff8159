/*
 * Converts between 8-bit text and the UTF-16 that Windows calls take. Each conversion first asks
 * the converter for the length, then converts into a buffer of exactly that length.
 */
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace vrh {

// The system's calls take UTF-16; our own texts (commands, titles, messages) are UTF-8.
inline std::wstring Widen(std::string_view text, UINT codePage = CP_UTF8) {
  // Empty input returns at once, because the converter treats a zero source length as an error.
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  // This first call has no buffer and only measures: for example, "é" in UTF-8 is 2 bytes and
  // needs 1 wide character.
  const int length = MultiByteToWideChar(codePage, 0, text.data(), size, nullptr, 0);
  std::wstring wide(static_cast<size_t>(length), L'\0');
  MultiByteToWideChar(codePage, 0, text.data(), size, wide.data(), length);
  return wide;
}

inline std::string Narrow(std::wstring_view text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), size, narrow.data(), length, nullptr, nullptr);
  return narrow;
}

}  // namespace vrh
