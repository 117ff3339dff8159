/*
 * Reports false both for a non-terminal and when isatty fails.
 */
#include "platform/Terminal.h"

#include <unistd.h>

namespace vrh {

bool IsTerminal(std::FILE* stream) {
  return isatty(fileno(stream)) == 1;
}

}  // namespace vrh
