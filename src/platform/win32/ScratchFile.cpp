#include "platform/ScratchFile.h"

#include <windows.h>

#include <io.h>

#include <cerrno>
#include <random>
#include <string>

namespace vrh {
namespace {

// errno for the system's error, as the callers read it.
void SetErrno(DWORD error) {
  switch (error) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      errno = ENOSPC;
      break;
    case ERROR_ACCESS_DENIED:
      errno = EACCES;
      break;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_FILE_NOT_FOUND:
      errno = ENOENT;
      break;
    default:
      errno = EIO;
  }
}

HANDLE HandleOf(int fd) {
  return reinterpret_cast<HANDLE>(_get_osfhandle(fd));
}

// Reads and writes at an offset, through the handle the descriptor stands for; an offset of all
// ones writes at the end.
OVERLAPPED At(uint64_t offset) {
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(offset);
  at.OffsetHigh = static_cast<DWORD>(offset >> 32);
  return at;
}

// A descriptor that owns handle; -1 (errno set, the handle closed) when none is left.
int DescriptorOf(HANDLE handle) {
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), 0);
  if (fd < 0) {
    CloseHandle(handle);
    errno = EMFILE;
  }
  return fd;
}

}  // namespace

// The file is deleted when its handle closes, also when the process ends unexpectedly.
std::unique_ptr<ScratchFile> ScratchFile::Create(const std::filesystem::path& dir) {
  std::random_device random;
  for (int attempt = 0; attempt < 16; ++attempt) {
    const std::filesystem::path name = dir / (".vrh-download-" + std::to_string(random()));
    const HANDLE handle = CreateFileW(
        name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
        FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      if (GetLastError() == ERROR_FILE_EXISTS) continue;
      SetErrno(GetLastError());
      return nullptr;
    }
    const int fd = DescriptorOf(handle);
    return fd < 0 ? nullptr : std::unique_ptr<ScratchFile>(new ScratchFile(fd));
  }
  errno = EEXIST;
  return nullptr;
}

// Others may read it, and remove it (it goes once the handle closes).
std::unique_ptr<ScratchFile> ScratchFile::Keep(const std::filesystem::path& path) {
  const HANDLE handle =
      CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                  nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_HIDDEN, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    SetErrno(GetLastError());
    return nullptr;
  }
  const int fd = DescriptorOf(handle);
  return fd < 0 ? nullptr : std::unique_ptr<ScratchFile>(new ScratchFile(fd));
}

ScratchFile::~ScratchFile() {
  _close(m_fd);
}

bool ScratchFile::Append(std::span<const uint8_t> bytes) {
  while (!bytes.empty()) {
    OVERLAPPED end = At(~uint64_t{0});
    DWORD written = 0;
    const DWORD size = static_cast<DWORD>(std::min<size_t>(bytes.size(), 1u << 30));
    if (!WriteFile(HandleOf(m_fd), bytes.data(), size, &written, &end) || written == 0) {
      SetErrno(GetLastError());
      return false;
    }
    bytes = bytes.subspan(written);
  }
  return true;
}

bool ScratchFile::ReadAt(int64_t offset, std::span<uint8_t> into) const {
  size_t filled = 0;
  while (filled < into.size()) {
    OVERLAPPED at = At(static_cast<uint64_t>(offset) + filled);
    DWORD got = 0;
    const DWORD size = static_cast<DWORD>(std::min<size_t>(into.size() - filled, 1u << 30));
    if (!ReadFile(HandleOf(m_fd), into.data() + filled, size, &got, &at) || got == 0) {
      return false;
    }
    filled += got;
  }
  return true;
}

}  // namespace vrh
