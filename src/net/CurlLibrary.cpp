// The library vrh_curl: libcurl's transport, for a program that loads it on demand.
#include "net/CurlTransport.h"

extern "C" [[gnu::visibility("default")]] const vrh::HttpTransport* vrh_curl_transport() {
  static const vrh::CurlTransport transport;
  return &transport;
}
