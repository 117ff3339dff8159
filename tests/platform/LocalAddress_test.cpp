#include "platform/LocalAddress.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include "support/RunProcess.h"

namespace vrh {
namespace {

// The first IPv4 address the host name resolves to, as the resolver lists them.
TEST(GetInternalAddressTest, IsTheHostNamesFirstIpv4Address) {
  const test::ProcessResult resolved =
      test::RunShell("getent ahostsv4 \"$(hostname)\" | head -n 1 | cut -d ' ' -f 1");
  std::string expected = resolved.output;
  while (!expected.empty() && expected.back() == '\n') expected.pop_back();
  const std::string address = GetInternalAddress();
  EXPECT_EQ(address, expected);
  if (!address.empty()) {
    in_addr parsed{};
    EXPECT_EQ(inet_pton(AF_INET, address.c_str(), &parsed), 1) << address;
  }
}

}  // namespace
}  // namespace vrh
