#include "platform/FileReplacement.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <string>
#include <system_error>
#include <utility>

namespace vrh {
namespace {

// Bounds the search for a free temporary name.
constexpr int kMaxTemporaryNames = 100;

}  // namespace

// CREATE_NEW creates exclusively: it never follows a link nor replaces an entry already there.
// The new file takes the directory's inherited permissions, as a file the system creates does.
FileReplacement::FileReplacement(std::filesystem::path target) : m_target(std::move(target)) {
  HANDLE handle = INVALID_HANDLE_VALUE;
  for (int n = 0; n < kMaxTemporaryNames && handle == INVALID_HANDLE_VALUE; ++n) {
    m_temp = m_target;
    m_temp += ".tmp" + std::to_string(n);
    handle = CreateFileW(m_temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) break;
  }
  if (handle == INVALID_HANDLE_VALUE) Fail("cannot create a temporary file for", GetLastError());
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
  m_stream = fd >= 0 ? _fdopen(fd, "wb") : nullptr;
  if (!m_stream) {
    const DWORD cause = GetLastError();
    if (fd >= 0) {
      _close(fd);
    } else {
      CloseHandle(handle);
    }
    DeleteFileW(m_temp.c_str());
    Fail("cannot create", cause);
  }
}

FileReplacement::~FileReplacement() {
  if (!m_stream) return;
  std::fclose(m_stream);
  DeleteFileW(m_temp.c_str());
}

void FileReplacement::FlushToDisk() {
  const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(m_stream)));
  if (std::fflush(m_stream) != 0 || !FlushFileBuffers(handle)) Fail("cannot flush", GetLastError());
}

void FileReplacement::Commit() {
  const bool closed = std::fclose(std::exchange(m_stream, nullptr)) == 0;
  if (!closed || !MoveFileExW(m_temp.c_str(), m_target.c_str(),
                              MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    const DWORD cause = GetLastError();
    DeleteFileW(m_temp.c_str());
    Fail("cannot write", static_cast<int>(cause));
  }
}

// The causes here are the system's error codes.
void FileReplacement::Fail(const char* what, int cause) const {
  throw std::system_error(cause, std::system_category(), what + (" " + m_target.string()));
}

}  // namespace vrh
