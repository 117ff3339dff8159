/*
 * The POSIX console sink is a newly allocated StderrMessageSink.
 */
#include "platform/ConsoleMessages.h"

namespace vrh {

std::unique_ptr<MessageSink> MakeConsoleMessageSink() {
  return std::make_unique<StderrMessageSink>();
}

}  // namespace vrh
