/*
 * Lists the machine's IPv4 interface addresses with getifaddrs, marks each as loopback or not and
 * up or not, and hands the list to ChooseInternalAddress to pick one.
 */
#include "platform/LocalAddress.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <array>
#include <memory>

namespace vrh {
namespace {

struct IfAddrsDeleter {
  void operator()(ifaddrs* list) const { freeifaddrs(list); }
};

// The IPv4 addresses of the machine's interfaces, in the order getifaddrs lists them.
std::vector<InterfaceAddress> ListIpv4Addresses() {
  ifaddrs* found = nullptr;
  // When getifaddrs fails, ChooseInternalAddress gets an empty list.
  if (getifaddrs(&found) != 0) return {};
  const std::unique_ptr<ifaddrs, IfAddrsDeleter> list(found);
  std::vector<InterfaceAddress> addresses;
  for (const ifaddrs* entry = found; entry != nullptr; entry = entry->ifa_next) {
    // Entries without an address or of another family, such as IPv6 or link-layer ones, are
    // skipped.
    if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET) continue;
    std::array<char, INET_ADDRSTRLEN> text{};
    const auto* address = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
    if (!inet_ntop(AF_INET, &address->sin_addr, text.data(), text.size())) continue;
    const bool loopback =
        (entry->ifa_flags & IFF_LOOPBACK) != 0 || (ntohl(address->sin_addr.s_addr) >> 24) == 127;
    addresses.push_back({text.data(), loopback, (entry->ifa_flags & IFF_UP) != 0});
  }
  return addresses;
}

}  // namespace

std::string GetInternalAddress() { return ChooseInternalAddress(ListIpv4Addresses()); }

}  // namespace vrh
