#include "platform/CommandWait.h"

#include <future>
#include <string>

namespace vrh {

CapturedOutput RunCapturedWaiting(std::string_view command, const CommandWait& wait) {
  std::future<CapturedOutput> running = std::async(
      std::launch::async,
      [text = std::string(command), limit = wait.timeLimit] { return RunCaptured(text, limit); });
  while (running.wait_for(kCommandWaitInterval) != std::future_status::ready) {
    if (wait.whileWaiting) wait.whileWaiting();
  }
  return running.get();
}

}  // namespace vrh
