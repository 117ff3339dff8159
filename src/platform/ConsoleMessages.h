#pragma once

#include <memory>

#include "platform/MessageSink.h"

namespace vrh {

// Where a console program started by another program reports a failure to the player: standard
// error on POSIX; a message box on Windows, where such a program runs with its console hidden.
std::unique_ptr<MessageSink> MakeConsoleMessageSink();

}  // namespace vrh
