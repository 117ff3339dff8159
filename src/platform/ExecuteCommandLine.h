#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/CapturedRun.h"
#include "platform/MessageSink.h"

namespace vrh {

// Runs one console command line with RunCaptured and waits for it to end.
//
// output is cleared first; on success it holds all standard output followed by all error
// output, split into lines at CR LF, LF or CR (a final line break adds no empty line). When
// RunCaptured fails (a pipe cannot be made, the program is not found or cannot be started), its
// message goes to sink and the answer is false with output empty.
bool ExecuteCommandLine(std::string_view command, std::vector<std::string>& output,
                        MessageSink& sink);

}  // namespace vrh
