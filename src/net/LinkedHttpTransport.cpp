// HttpGet's transport for a program that links libcurl in (see CMakeLists.txt).
#include "net/CurlTransport.h"

namespace vrh {

const HttpTransport& ProgramHttpTransport() {
  static const CurlTransport transport;
  return transport;
}

}  // namespace vrh
