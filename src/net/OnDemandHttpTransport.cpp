// HttpGet's transport for a program that loads libcurl only when it first transfers (see
// CMakeLists.txt): the library vrh_curl, beside the program.
#include <stdexcept>

#include "net/HttpTransport.h"
#include "net/Transfer.h"
#include "platform/LibrarySymbol.h"

namespace vrh {
namespace {

const HttpTransport& LoadTransport() {
  try {
    using Entry = const HttpTransport* (*)();
    return *reinterpret_cast<Entry>(LibrarySymbol(VRH_CURL_LIBRARY, kCurlTransportEntry))();
  } catch (const std::runtime_error& error) {
    throw NetError(error.what());
  }
}

}  // namespace

// A failed load is tried again at the next transfer.
const HttpTransport& ProgramHttpTransport() {
  static const HttpTransport& transport = LoadTransport();
  return transport;
}

}  // namespace vrh
