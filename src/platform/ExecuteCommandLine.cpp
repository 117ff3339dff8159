/*
 * Runs a command through RunCapturedWaiting and splits its captured text into output's lines; any
 * std::exception goes to sink and leaves output empty.
 */
#include "platform/ExecuteCommandLine.h"

#include <exception>

#include "core/TextLines.h"

namespace vrh {

bool ExecuteCommandLine(std::string_view command, std::vector<std::string>& output,
                        MessageSink& sink, const CommandWait& wait) {
  output.clear();
  try {
    const CapturedOutput captured = RunCapturedWaiting(command, wait);
    output = SplitLines(captured.Text());
    // The lines are kept even when this is false.
    return !captured.timedOut && !captured.stopped;
  } catch (const std::exception& error) {
    output.clear();
    sink.ShowMessage(error.what());
    return false;
  }
}

}  // namespace vrh
