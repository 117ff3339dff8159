/*
 * Lists the machine's IPv4 unicast addresses, each with a loopback flag and an up flag, and lets
 * ChooseInternalAddress pick the text that is returned.
 */
#include "platform/LocalAddress.h"

#include <winsock2.h>
#include <iphlpapi.h>
#include <ws2tcpip.h>

#include <array>
#include <vector>

namespace vrh {
namespace {

// GetAdaptersAddresses asks for a larger buffer when the adapters change between two calls.
constexpr int kListAttempts = 3;
constexpr ULONG kFirstBufferSize = 16 * 1024;

// The IPv4 unicast addresses of the machine's adapters, in the order the system lists them.
std::vector<InterfaceAddress> ListIpv4Addresses() {
  ULONG size = kFirstBufferSize;
  std::vector<unsigned char> buffer;
  ULONG result = ERROR_BUFFER_OVERFLOW;
  // On an overflow, the system leaves the size it needs in size, and the next attempt resizes the
  // buffer to it. Still overflowing after three attempts gives an empty list, as any other error
  // does.
  for (int attempt = 0; attempt < kListAttempts && result == ERROR_BUFFER_OVERFLOW; ++attempt) {
    buffer.resize(size);
    result = GetAdaptersAddresses(
        AF_INET, GAA_FLAG_SKIP_ANYCAST | GAA_FLAG_SKIP_MULTICAST | GAA_FLAG_SKIP_DNS_SERVER,
        nullptr, reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.data()), &size);
  }
  if (result != NO_ERROR) return {};
  std::vector<InterfaceAddress> addresses;
  for (auto* adapter = reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.data()); adapter;
       adapter = adapter->Next) {
    for (auto* unicast = adapter->FirstUnicastAddress; unicast; unicast = unicast->Next) {
      const SOCKADDR* socketAddress = unicast->Address.lpSockaddr;
      // Skips entries with no address and entries of another family.
      if (!socketAddress || socketAddress->sa_family != AF_INET) continue;
      const auto* address = reinterpret_cast<const sockaddr_in*>(socketAddress);
      std::array<char, INET_ADDRSTRLEN> text{};
      if (!inet_ntop(AF_INET, &address->sin_addr, text.data(), text.size())) continue;
      const bool loopback = adapter->IfType == IF_TYPE_SOFTWARE_LOOPBACK ||
                            (ntohl(address->sin_addr.s_addr) >> 24) == 127;
      // A down adapter's addresses stay in the list, marked as not up.
      addresses.push_back({text.data(), loopback, adapter->OperStatus == IfOperStatusUp});
    }
  }
  return addresses;
}

}  // namespace

std::string GetInternalAddress() { return ChooseInternalAddress(ListIpv4Addresses()); }

}  // namespace vrh
