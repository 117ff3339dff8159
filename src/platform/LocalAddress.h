#pragma once

#include <string>
#include <vector>

namespace vrh {

// One IPv4 address of one of the machine's network interfaces, in dotted decimal.
struct InterfaceAddress {
  std::string address;
  bool loopback = false;
  bool up = false;
};

// The address the machine is known by to other hosts: the first one of an interface that is up
// and not a loopback; else the first loopback address; empty when there is none.
std::string ChooseInternalAddress(const std::vector<InterfaceAddress>& addresses);

// The machine's own IPv4 address in dotted decimal, chosen as ChooseInternalAddress does from
// its interfaces in the order the system lists them; empty when they cannot be listed.
std::string GetInternalAddress();

}  // namespace vrh
