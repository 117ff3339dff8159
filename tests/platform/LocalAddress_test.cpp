#include "platform/LocalAddress.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <sstream>

#include "support/RunProcess.h"

namespace vrh {
namespace {

TEST(ChooseInternalAddressTest, PrefersAnInterfaceOthersCanReach) {
  const InterfaceAddress lo{"127.0.0.1", true, true};
  const InterfaceAddress eth{"192.0.2.2", false, true};
  const InterfaceAddress wlan{"198.51.100.7", false, true};
  const InterfaceAddress down{"203.0.113.9", false, false};
  const struct {
    std::vector<InterfaceAddress> addresses;
    std::string expected;
  } cases[] = {
      {{lo, eth, wlan}, "192.0.2.2"},
      {{down, lo, wlan}, "198.51.100.7"},
      {{lo}, "127.0.0.1"},
      {{down, lo}, "127.0.0.1"},
      {{down}, ""},
      {{}, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ChooseInternalAddress(c.addresses), c.expected) << c.expected;
  }
}

// On this machine: the first address `hostname -I` lists (every interface's, loopback left out),
// or a loopback address when it lists none; never the 127.0.1.1 the host name may resolve to.
TEST(GetInternalAddressTest, IsTheFirstNonLoopbackInterfaceAddress) {
  const test::ProcessResult listed = test::RunShell("hostname -I");
  ASSERT_EQ(listed.status, 0) << listed.output;
  std::istringstream words(listed.output);
  std::string expected;
  for (std::string word; words >> word;) {
    in_addr parsed{};
    if (inet_pton(AF_INET, word.c_str(), &parsed) == 1) {
      expected = word;
      break;
    }
  }
  const std::string address = GetInternalAddress();
  if (expected.empty()) {
    EXPECT_TRUE(address.starts_with("127.")) << address;
  } else {
    EXPECT_EQ(address, expected);
  }
}

}  // namespace
}  // namespace vrh
