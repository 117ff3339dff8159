#include "platform/CapturedRun.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <future>
#include <stop_token>
#include <string>

#include "files/win32/WideText.h"
#include "platform/win32/UniqueHandle.h"

namespace vrh {
namespace {

using Deadline = std::optional<std::chrono::steady_clock::time_point>;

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

struct Child {
  UniqueHandle process;
  UniqueHandle job;  // none where the system would not give the child one
};

// Starts the command hidden in a console of its own, with no standard input, the two write ends
// as its outputs and an empty environment block (two zero characters). The system's program
// search finds the command's first word. The child runs in a job of its own, which the programs
// it starts join too, so that it can be killed with them.
Child Spawn(std::string_view command, Pipe& out, Pipe& err) {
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
                      NORMAL_PRIORITY_CLASS | CREATE_NEW_CONSOLE | CREATE_UNICODE_ENVIRONMENT |
                          CREATE_SUSPENDED,
                      emptyEnvironment, nullptr, &startup, &process)) {
    throw CommandError(std::string(kExecuteError));
  }
  const UniqueHandle thread(process.hThread);
  Child child{UniqueHandle(process.hProcess), UniqueHandle(CreateJobObjectW(nullptr, nullptr))};
  if (child.job && !AssignProcessToJobObject(child.job.get(), child.process.get())) {
    child.job.reset();
  }
  ResumeThread(thread.get());
  return child;
}

void Kill(const Child& child) {
  if (!child.job || !TerminateJobObject(child.job.get(), 1)) {
    TerminateProcess(child.process.get(), 1);
  }
}

// A wait's time-out until the deadline: none without one, nothing once it has passed.
DWORD WaitTimeout(const Deadline& deadline) {
  if (!deadline) return INFINITE;
  const auto left =
      std::chrono::ceil<std::chrono::milliseconds>(*deadline - std::chrono::steady_clock::now());
  return static_cast<DWORD>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
}

bool Finished(const std::future<void>& task, const Deadline& deadline) {
  if (!deadline) {
    task.wait();
    return true;
  }
  return task.wait_until(*deadline) == std::future_status::ready;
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

CapturedOutput RunCaptured(std::string_view command,
                           std::optional<std::chrono::milliseconds> timeLimit,
                           std::stop_token stop) {
  if (stop.stop_requested()) return StoppedBeforeStart();
  Deadline deadline;
  if (timeLimit) deadline = std::chrono::steady_clock::now() + *timeLimit;
  Pipe out = MakePipe(kOutputPipeError);
  Pipe err = MakePipe(kErrorsPipeError);
  const Child child = Spawn(command, out, err);
  // A stop kills the child's job; the pipes then reach their ends.
  const std::stop_callback killOnStop(stop, [&child] { Kill(child); });
  // Without our copies of the write ends, each read end sees its end when the child is done.
  out.write.reset();
  err.write.reset();
  // Anonymous pipes cannot be waited on together: each drains on a thread of its own, so
  // neither can fill up and block the child.
  CapturedOutput captured;
  const std::future<void> output =
      std::async(std::launch::async, [&] { ReadToEnd(out.read, captured.standardOutput); });
  const std::future<void> errors =
      std::async(std::launch::async, [&] { ReadToEnd(err.read, captured.errorOutput); });
  if (!Finished(output, deadline) || !Finished(errors, deadline) ||
      WaitForSingleObject(child.process.get(), WaitTimeout(deadline)) != WAIT_OBJECT_0) {
    captured.timedOut = true;
    // The pipes' ends come once every program that holds them is gone.
    Kill(child);
  }
  output.wait();
  errors.wait();
  WaitForSingleObject(child.process.get(), INFINITE);
  captured.stopped = !captured.timedOut && stop.stop_requested();
  return captured;
}

}  // namespace vrh
