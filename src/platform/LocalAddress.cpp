/*
 * Picks in two passes: the first entry that is up and not loopback, otherwise the first loopback
 * entry, whether it is up or not.
 */
#include "platform/LocalAddress.h"

#include <algorithm>

namespace vrh {

std::string ChooseInternalAddress(const std::vector<InterfaceAddress>& addresses) {
  const auto outward = std::ranges::find_if(
      addresses, [](const InterfaceAddress& entry) { return entry.up && !entry.loopback; });
  if (outward != addresses.end()) return outward->address;
  const auto loopback = std::ranges::find_if(
      addresses, [](const InterfaceAddress& entry) { return entry.loopback; });
  return loopback != addresses.end() ? loopback->address : std::string();
}

}  // namespace vrh
