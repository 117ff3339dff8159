#include "files/FileReplacement.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <random>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

namespace vrh {
namespace {

constexpr std::string_view kNameCharacters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// Six random characters, as mkostemp draws them.
std::string RandomPart(std::mt19937& random) {
  std::uniform_int_distribution<size_t> pick(0, kNameCharacters.size() - 1);
  std::string part(6, ' ');
  for (char& c : part) c = kNameCharacters[pick(random)];
  return part;
}

}  // namespace

// CREATE_NEW creates exclusively: it never follows a link nor replaces an entry already there,
// and random names are drawn until one is free, so leftovers cannot exhaust them. The new file
// takes the directory's inherited permissions, as a file the system creates does. Links are
// replaced, and a directory that refuses the temporary file fails the write.
FileReplacement::FileReplacement(std::filesystem::path target, const Options& options)
    : m_target(std::move(target)) {
  const std::filesystem::path stem =
      options.temporaryStem.empty()
          ? std::filesystem::path(m_target.native() +
                                  std::filesystem::path(kTemporarySuffix).native())
          : options.temporaryStem;
  std::random_device seed;
  std::mt19937 random(seed());
  HANDLE handle = INVALID_HANDLE_VALUE;
  while (handle == INVALID_HANDLE_VALUE) {
    m_temp = stem;
    m_temp += RandomPart(random);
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
