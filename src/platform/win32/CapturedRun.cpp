#include "platform/CapturedRun.h"

#include <windows.h>

#include <array>
#include <string>
#include <thread>

#include "platform/win32/UniqueHandle.h"
#include "platform/win32/WideText.h"

namespace vrh {
namespace {

struct Pipe {
  UniqueHandle read;
  UniqueHandle write;
};

// Only the write end is inheritable: the child gets it as its output, the read end stays ours.
Pipe MakePipe(std::string_view failure) {
  SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE read = nullptr;
  HANDLE write = nullptr;
  if (!CreatePipe(&read, &write, &inheritable, 0)) throw CommandError(std::string(failure));
  Pipe pipe{UniqueHandle(read), UniqueHandle(write)};
  if (!SetHandleInformation(read, HANDLE_FLAG_INHERIT, 0)) throw CommandError(std::string(failure));
  return pipe;
}

// Starts the command hidden in a console of its own, with no standard input, the two write ends
// as its outputs and an empty environment block (two zero characters). The system's program
// search finds the command's first word.
UniqueHandle Spawn(std::string_view command, Pipe& out, Pipe& err) {
  std::wstring commandLine = Widen(command);
  if (commandLine.find_first_not_of(L" \t") == std::wstring::npos) {
    throw CommandError(std::string(kExecuteError));
  }
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW | STARTF_USESTDHANDLES;
  startup.wShowWindow = SW_HIDE;
  startup.hStdInput = nullptr;
  startup.hStdOutput = out.write.get();
  startup.hStdError = err.write.get();
  wchar_t emptyEnvironment[2] = {L'\0', L'\0'};
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE,
                      NORMAL_PRIORITY_CLASS | CREATE_NEW_CONSOLE | CREATE_UNICODE_ENVIRONMENT,
                      emptyEnvironment, nullptr, &startup, &process)) {
    throw CommandError(std::string(kExecuteError));
  }
  CloseHandle(process.hThread);
  return UniqueHandle(process.hProcess);
}

// Reads the pipe until its end (a failed read), then closes it.
void ReadToEnd(UniqueHandle& pipe, std::string& into) {
  std::array<char, 4096> buffer;
  DWORD got = 0;
  while (ReadFile(pipe.get(), buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr) &&
         got > 0) {
    into.append(buffer.data(), got);
  }
  pipe.reset();
}

}  // namespace

CapturedOutput RunCaptured(std::string_view command) {
  Pipe out = MakePipe(kOutputPipeError);
  Pipe err = MakePipe(kErrorsPipeError);
  const UniqueHandle child = Spawn(command, out, err);
  // Without our copies of the write ends, each read end sees its end when the child is done.
  out.write.reset();
  err.write.reset();
  // Anonymous pipes cannot be waited on together: the error output drains on a thread of its
  // own, so neither pipe can fill up and block the child.
  CapturedOutput captured;
  {
    const std::jthread errors([&] { ReadToEnd(err.read, captured.errorOutput); });
    ReadToEnd(out.read, captured.standardOutput);
  }
  WaitForSingleObject(child.get(), INFINITE);
  return captured;
}

}  // namespace vrh
