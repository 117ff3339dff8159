#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <stop_token>
#include <string_view>

#include "platform/CapturedRun.h"

namespace vrh {

// How long the calling thread leaves whileWaiting uncalled at most while a command runs.
inline constexpr std::chrono::milliseconds kCommandWaitInterval{50};

// How a caller waits for a console command: at most timeLimit (none: as long as the command
// runs), calling whileWaiting (when set) at least every kCommandWaitInterval meanwhile, so that
// a window handles its events while the command runs on a thread of its own; until stop asks
// the command to be stopped.
struct CommandWait {
  std::optional<std::chrono::milliseconds> timeLimit;
  std::function<void()> whileWaiting;
  std::stop_token stop = {};
};

// RunCaptured with wait's time limit and stop, on a thread of its own while the calling thread
// calls whileWaiting. CommandError is thrown on the calling thread. An exception leaving
// whileWaiting stops the command too, and is thrown on once the command has ended: the command
// never outlives the wait.
CapturedOutput RunCapturedWaiting(std::string_view command, const CommandWait& wait);

}  // namespace vrh
