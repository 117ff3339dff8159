#pragma once

#include <cstdio>

namespace vrh {

// True when the stream is connected to a terminal.
bool IsTerminal(std::FILE* stream);

}  // namespace vrh
