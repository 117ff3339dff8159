/*
 * Reads a file's version text from its version resource. It asks for the resource's size, loads
 * the whole resource into a buffer, queries one fixed FileVersion string entry and converts that
 * entry to narrow text. Any failed step gives no value.
 */
#include "platform/FileVersionText.h"

#include <windows.h>

#include <vector>

#include "files/win32/WideText.h"

namespace vrh {
namespace {

constexpr const wchar_t* kFileVersionValue = L"\\StringFileInfo\\040904E4\\FileVersion";

}  // namespace

std::optional<std::string> ReadFileVersionText(const std::filesystem::path& fileName) {
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(fileName.c_str(), &ignored);
  // A size of zero means the file has no version resource or could not be read.
  if (size == 0) return std::nullopt;
  std::vector<unsigned char> resource(size);
  if (!GetFileVersionInfoW(fileName.c_str(), 0, size, resource.data())) return std::nullopt;
  void* value = nullptr;
  UINT length = 0;
  if (!VerQueryValueW(resource.data(), kFileVersionValue, &value, &length) || !value) {
    return std::nullopt;
  }
  // The length counts characters, the terminating zero included when there is one.
  std::wstring_view text(static_cast<const wchar_t*>(value), length);
  // Text after an embedded zero is dropped along with the terminator.
  if (const size_t zero = text.find(L'\0'); zero != std::wstring_view::npos) {
    text = text.substr(0, zero);
  }
  return Narrow(text);
}

}  // namespace vrh
