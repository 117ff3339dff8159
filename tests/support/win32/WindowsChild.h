#pragma once

#include <windows.h>

#include <atomic>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// Child processes, events and pipes for the Windows tests. Every wait is bounded by kGuard, so a
// child that hangs fails the test instead of stopping it.
namespace vrh::test {

inline constexpr DWORD kGuardMs = 20000;

// A name no other object of this run has.
inline std::wstring UniqueName(const wchar_t* kind) {
  static std::atomic<int> counter{0};
  return std::wstring(L"vrh-test-") + kind + L"-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
         std::to_wstring(++counter);
}

// A named manual-reset event, unset at first.
class NamedEvent {
 public:
  explicit NamedEvent(std::wstring name) : m_name(std::move(name)) {
    m_handle = CreateEventW(nullptr, TRUE, FALSE, m_name.c_str());
  }
  NamedEvent() : NamedEvent(UniqueName(L"event")) {}
  ~NamedEvent() { CloseHandle(m_handle); }
  NamedEvent(const NamedEvent&) = delete;
  NamedEvent& operator=(const NamedEvent&) = delete;

  const std::wstring& name() const { return m_name; }
  void Set() { SetEvent(m_handle); }
  bool WaitSet() { return WaitForSingleObject(m_handle, kGuardMs) == WAIT_OBJECT_0; }

 private:
  std::wstring m_name;
  HANDLE m_handle = nullptr;
};

// A program started by a test, optionally with its standard output and error output on a pipe.
// A child still running when this goes is ended.
class Child {
 public:
  Child(const std::wstring& commandLine, const std::filesystem::path& dir, bool capture = false) {
    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE write = nullptr;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    if (capture && CreatePipe(&m_output, &write, &inheritable, 0)) {
      SetHandleInformation(m_output, HANDLE_FLAG_INHERIT, 0);
      startup.dwFlags = STARTF_USESTDHANDLES;
      startup.hStdOutput = write;
      startup.hStdError = write;
    }
    std::wstring line = commandLine;
    PROCESS_INFORMATION process{};
    if (CreateProcessW(nullptr, line.data(), nullptr, nullptr, capture, 0, nullptr,
                       dir.c_str(), &startup, &process)) {
      CloseHandle(process.hThread);
      m_process = process.hProcess;
      m_id = process.dwProcessId;
    }
    if (write) CloseHandle(write);
  }
  ~Child() {
    if (m_process) {
      TerminateProcess(m_process, 1);
      WaitForSingleObject(m_process, kGuardMs);
      CloseHandle(m_process);
    }
    if (m_output) CloseHandle(m_output);
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  bool started() const { return m_process != nullptr; }
  int id() const { return static_cast<int>(m_id); }

  // Everything the child wrote, once it has closed its outputs.
  std::string ReadOutput() {
    std::string text;
    char buffer[4096];
    DWORD got = 0;
    while (m_output && ::ReadFile(m_output, buffer, sizeof buffer, &got, nullptr) && got > 0) {
      text.append(buffer, got);
    }
    return text;
  }

  // True when the child is still running after milliseconds.
  bool RunningAfter(DWORD milliseconds) {
    return m_process && WaitForSingleObject(m_process, milliseconds) == WAIT_TIMEOUT;
  }

  // The exit status, or -2 when the child is still running after kGuard.
  int Wait() {
    if (!m_process || WaitForSingleObject(m_process, kGuardMs) != WAIT_OBJECT_0) return -2;
    DWORD status = 0;
    GetExitCodeProcess(m_process, &status);
    CloseHandle(m_process);
    m_process = nullptr;
    return static_cast<int>(status);
  }

 private:
  HANDLE m_process = nullptr;
  HANDLE m_output = nullptr;
  DWORD m_id = 0;
};

struct ChildResult {
  int exitStatus = -1;
  std::string output;
};

// Runs a command line in dir and collects what it prints.
inline ChildResult RunChild(const std::wstring& commandLine, const std::filesystem::path& dir) {
  Child child(commandLine, dir, true);
  ChildResult result;
  if (!child.started()) return result;
  result.output = child.ReadOutput();
  result.exitStatus = child.Wait();
  return result;
}

// The server end of a named pipe that one program writes a text into, so a test learns that a
// program it did not start itself has run, and what it reported.
class PipeListener {
 public:
  PipeListener() : m_name(L"\\\\.\\pipe\\" + UniqueName(L"pipe")) {
    m_pipe = CreateNamedPipeW(m_name.c_str(), PIPE_ACCESS_INBOUND | FILE_FLAG_OVERLAPPED,
                              PIPE_TYPE_BYTE | PIPE_WAIT, 1, 0, 4096, 0, nullptr);
    m_event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  }
  ~PipeListener() {
    CancelIo(m_pipe);
    CloseHandle(m_pipe);
    CloseHandle(m_event);
  }
  PipeListener(const PipeListener&) = delete;
  PipeListener& operator=(const PipeListener&) = delete;

  const std::wstring& name() const { return m_name; }

  // What the writer wrote (UTF-16), or nothing when no writer came within kGuard.
  std::optional<std::wstring> ReadAll() {
    OVERLAPPED connect{};
    connect.hEvent = m_event;
    if (!ConnectNamedPipe(m_pipe, &connect)) {
      const DWORD error = GetLastError();
      if (error == ERROR_IO_PENDING) {
        if (!Complete(connect)) return std::nullopt;
      } else if (error != ERROR_PIPE_CONNECTED) {
        return std::nullopt;
      }
    }
    std::wstring text;
    wchar_t buffer[1024];
    for (;;) {
      OVERLAPPED read{};
      read.hEvent = m_event;
      DWORD got = 0;
      if (!::ReadFile(m_pipe, buffer, sizeof buffer, &got, &read)) {
        if (GetLastError() != ERROR_IO_PENDING) break;
        if (!Complete(read) || !GetOverlappedResult(m_pipe, &read, &got, FALSE)) break;
      }
      if (got == 0) break;
      text.append(buffer, got / sizeof(wchar_t));
    }
    return text;
  }

 private:
  bool Complete(OVERLAPPED& operation) {
    if (WaitForSingleObject(m_event, kGuardMs) == WAIT_OBJECT_0) return true;
    CancelIo(m_pipe);
    DWORD ignored = 0;
    GetOverlappedResult(m_pipe, &operation, &ignored, TRUE);
    return false;
  }

  std::wstring m_name;
  HANDLE m_pipe = INVALID_HANDLE_VALUE;
  HANDLE m_event = nullptr;
};

// An ASCII name (of an event or pipe) as the 8-bit text our interfaces take.
inline std::string Ascii(const std::wstring& name) {
  return std::string(name.begin(), name.end());
}

// Sets an environment variable for the lifetime of the object; programs started meanwhile
// inherit it.
class ScopedVariable {
 public:
  ScopedVariable(const wchar_t* name, const std::wstring& value) : m_name(name) {
    SetEnvironmentVariableW(name, value.c_str());
  }
  ~ScopedVariable() { SetEnvironmentVariableW(m_name, nullptr); }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  const wchar_t* m_name;
};

// The test program (TestProgram.cpp) with its arguments, as a command line.
inline std::wstring TestProgramLine(const std::vector<std::wstring>& arguments) {
  std::wstring line = L"\"" + std::filesystem::path(VRH_TEST_PROGRAM).wstring() + L"\"";
  for (const std::wstring& argument : arguments) line += L" \"" + argument + L"\"";
  return line;
}

}  // namespace vrh::test
