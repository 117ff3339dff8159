#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/CommandWait.h"
#include "platform/MessageSink.h"

namespace vrh {

// Runs one console command line with RunCaptured and waits for it to end, as wait says.
//
// output is cleared first; it then holds all standard output followed by all error output,
// split into lines at CR LF, LF or CR (a final line break adds no empty line), and the answer is
// true. When RunCaptured fails (a pipe cannot be made, the program is not found or cannot be
// started), its message goes to sink and the answer is false with output empty. A command
// stopped at wait's time limit or by its stop answers false too, with output holding what it
// wrote by then.
bool ExecuteCommandLine(std::string_view command, std::vector<std::string>& output,
                        MessageSink& sink, const CommandWait& wait = {});

}  // namespace vrh
