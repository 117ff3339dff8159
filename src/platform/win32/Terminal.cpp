/*
 * Tells whether a C stream's descriptor is a character device.
 */
#include "platform/Terminal.h"

#include <io.h>

namespace vrh {

bool IsTerminal(std::FILE* stream) {
  return _isatty(_fileno(stream)) != 0;
}

}  // namespace vrh
