#pragma once

#include <chrono>
#include <optional>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <string_view>

namespace vrh {

inline constexpr std::string_view kOutputPipeError = "Error Creating Output Pipe";
inline constexpr std::string_view kErrorsPipeError = "Error Creating Errors Pipe";
inline constexpr std::string_view kExecuteError = "Error executing command line";

// A command could not be run; the message is one of the three texts above.
class CommandError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct CapturedOutput {
  std::string standardOutput;
  std::string errorOutput;
  // The command was still running when its time limit passed: it was killed with the programs
  // it started, and the output is what it had written by then.
  bool timedOut = false;
  // A stop was asked for while it ran: it was killed in the same way.
  bool stopped = false;

  // All standard output followed by all error output.
  std::string Text() const { return standardOutput + errorOutput; }
};

// What RunCaptured answers when the stop was asked for before it started anything.
inline CapturedOutput StoppedBeforeStart() {
  CapturedOutput none;
  none.stopped = true;
  return none;
}

// Runs a command line and waits for it to end. The program is the first word of the command
// (words split as SplitCommandLine does), found on this process's PATH. The child runs in the
// caller's current directory with an empty environment, reads nothing on standard input (it
// gets the null device), and writes its standard output and error output into two pipes that
// are drained together, so neither can fill up and block it. CommandError when a pipe cannot be
// made or the program cannot be started (not found, not executable, empty command).
//
// With a time limit, a command that has not ended and closed its outputs within it is killed,
// together with every program it started that is still in its group (its job on Windows). So is
// a command still running when a stop is asked for through stop (none is started once it was).
CapturedOutput RunCaptured(std::string_view command,
                           std::optional<std::chrono::milliseconds> timeLimit = std::nullopt,
                           std::stop_token stop = {});

}  // namespace vrh
