#include "platform/Process.h"

#include <windows.h>
#include <shellapi.h>

#include <string>
#include <thread>
#include <vector>

#include "files/win32/WideText.h"
#include "platform/win32/UniqueHandle.h"

namespace vrh {
namespace {

// ShellExecute reports success with a value above 32.
constexpr INT_PTR kShellExecuteOk = 32;

bool ShellOpen(const std::wstring& file, const wchar_t* parameters, const wchar_t* directory,
               int show) {
  const auto result = reinterpret_cast<INT_PTR>(
      ShellExecuteW(nullptr, L"open", file.c_str(), parameters, directory, show));
  return result > kShellExecuteOk;
}

// Waiting needs only the right to synchronise: it is granted on processes for which all access
// would be refused, so a wait never ends early for want of rights.
UniqueHandle OpenForWaiting(int processId) {
  return UniqueHandle(OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(processId)));
}

}  // namespace

// The shell's "open", shown in the program's default way; the parameter text reaches the program
// as its command line, which its start-up code splits as SplitCommandLine does.
bool StartDetached(const std::filesystem::path& program, std::string_view parameters,
                   const std::filesystem::path& workingDir) {
  if (!std::filesystem::is_directory(workingDir)) return false;
  const std::wstring words = Widen(parameters);
  return ShellOpen(program.wstring(), words.empty() ? nullptr : words.c_str(),
                   workingDir.c_str(), SW_SHOWDEFAULT);
}

bool OpenDocument(std::string_view address) {
  return ShellOpen(Widen(address), nullptr, nullptr, SW_SHOWNORMAL);
}

void WaitForProcessEnd(int processId) {
  if (processId <= 0) return;
  const UniqueHandle process = OpenForWaiting(processId);
  if (process) WaitForSingleObject(process.get(), INFINITE);
}

void WaitForProcessEndByPolling(int processId, std::chrono::milliseconds interval) {
  if (processId <= 0) return;
  const UniqueHandle process = OpenForWaiting(processId);
  if (!process) return;
  while (WaitForSingleObject(process.get(), 0) == WAIT_TIMEOUT) std::this_thread::sleep_for(interval);
}

const std::string_view kGameJavaProgram = "javaw";
const char kClassPathSeparator = ';';

std::optional<std::filesystem::path> FindProgramOnPath(std::string_view program) {
  const std::wstring name = Widen(program);
  std::vector<wchar_t> found(MAX_PATH);
  while (true) {
    const DWORD length = SearchPathW(nullptr, name.c_str(), L".exe",
                                     static_cast<DWORD>(found.size()), found.data(), nullptr);
    if (length == 0) return std::nullopt;
    if (length < found.size()) return std::filesystem::path(found.data());
    found.resize(length);
  }
}

std::filesystem::path OwnExecutablePath() {
  std::vector<wchar_t> path(MAX_PATH);
  while (true) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length < path.size()) return std::filesystem::path(std::wstring(path.data(), length));
    path.resize(path.size() * 2);
  }
}

int OwnProcessId() {
  return static_cast<int>(GetCurrentProcessId());
}

}  // namespace vrh
