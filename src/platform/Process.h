#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string_view>

// Starting and watching other programs: what the Windows shell's "open" and a wait on a process
// handle give the launcher and the patch swapper.
namespace vrh {

// Starts program with the words of parameters (split as SplitCommandLine does) as its
// arguments, in workingDir, and does not wait for it. The program runs in a session of its own
// with this process's environment; it is reaped when it ends. False when it could not be
// started (missing, not executable, no such working directory).
bool StartDetached(const std::filesystem::path& program, std::string_view parameters,
                   const std::filesystem::path& workingDir);

// Opens a web address or a mailto: address with the desktop's handler (xdg-open, found on PATH),
// passing it as one argument. False when the handler could not be started.
bool OpenDocument(std::string_view address);

// Returns once the process with this id has ended, with no time limit; at once when there is
// no such process. The process need not be a child of this one. Ids of 0 and below name no
// single process and return at once.
void WaitForProcessEnd(int processId);

// The same, asking every interval whether the process still exists; WaitForProcessEnd falls
// back to it where the system cannot watch a process directly.
void WaitForProcessEndByPolling(int processId, std::chrono::milliseconds interval);

// The Java runtime that starts the game: "java" on POSIX; "javaw" on Windows, which opens no
// console window beside the game's.
extern const std::string_view kGameJavaProgram;
// What separates the entries of a Java class path: ':' on POSIX, ';' on Windows.
extern const char kClassPathSeparator;

// The program's first match on PATH (an empty entry is the current directory), as the system's
// program search finds it; none without PATH or a match.
std::optional<std::filesystem::path> FindProgramOnPath(std::string_view program);

// The full path of the running program.
std::filesystem::path OwnExecutablePath();

// The running program's process id.
int OwnProcessId();

}  // namespace vrh
