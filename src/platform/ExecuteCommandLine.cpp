#include "platform/ExecuteCommandLine.h"

#include <exception>

#include "core/TextLines.h"

namespace vrh {

bool ExecuteCommandLine(std::string_view command, std::vector<std::string>& output,
                        MessageSink& sink) {
  output.clear();
  try {
    const CapturedOutput captured = RunCaptured(command);
    output = SplitLines(captured.Text());
    return true;
  } catch (const std::exception& error) {
    output.clear();
    sink.ShowMessage(error.what());
    return false;
  }
}

}  // namespace vrh
