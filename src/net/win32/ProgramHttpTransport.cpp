// HttpGet's transport on Windows: WinHTTP, part of the system.
#include "net/WinHttpTransport.h"

namespace vrh {

const HttpTransport& ProgramHttpTransport() {
  static const WinHttpTransport transport;
  return transport;
}

}  // namespace vrh
