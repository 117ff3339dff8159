/*
 * Runs RunCaptured on an async thread with a stop source of its own, which wait.stop forwards
 * into, while this thread polls the future and calls whileWaiting.
 */
#include "platform/CommandWait.h"

#include <future>
#include <stop_token>
#include <string>

namespace vrh {

CapturedOutput RunCapturedWaiting(std::string_view command, const CommandWait& wait) {
  std::stop_source stop;
  const std::stop_callback forward(wait.stop, [&stop] { stop.request_stop(); });
  std::future<CapturedOutput> running =
      std::async(std::launch::async,
                 [text = std::string(command), limit = wait.timeLimit, token = stop.get_token()] {
                   return RunCaptured(text, limit, token);
                 });
  try {
    while (running.wait_for(kCommandWaitInterval) != std::future_status::ready) {
      if (wait.whileWaiting) wait.whileWaiting();
    }
  } catch (...) {
    // Stops the command and waits for it before rethrowing, so it never outlives this call.
    stop.request_stop();
    running.wait();
    throw;
  }
  return running.get();
}

}  // namespace vrh
