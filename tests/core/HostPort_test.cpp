/*
 * Tests HostPort::Parse, which splits text into a host and an optional port. An IPv6 address may
 * be bracketed to allow a port, and bare it is read whole as the host. Empty hosts, empty, zero,
 * out-of-range or trailing-junk ports and unbalanced brackets throw std::invalid_argument.
 */
#include "core/HostPort.h"

#include <gtest/gtest.h>

namespace vrh {
namespace {

TEST(HostPortTest, ReadsNamesAndBothAddressFamilies) {
  const struct {
    const char* text;
    const char* host;
    std::optional<int> port;
  } cases[] = {
      {"www.example.net", "www.example.net", std::nullopt},
      {"www.example.net:8080", "www.example.net", 8080},
      {"[::1]:7068", "::1", 7068},
      {"[fe80::1]", "fe80::1", std::nullopt},
      {"::1", "::1", std::nullopt},
  };
  // "::1" has several colons and no brackets, so none of them is taken as a port separator.
  for (const auto& c : cases) {
    const HostPort parsed = HostPort::Parse(c.text);
    EXPECT_EQ(parsed.host, c.host) << c.text;
    EXPECT_EQ(parsed.port, c.port) << c.text;
  }
}

TEST(HostPortTest, RefusesMalformedAddresses) {
  for (const char* text :
       {"", ":80", "host:", "host:0", "host:65536", "host:8x", "[::1", "[::1]x", "[]:80"}) {
    EXPECT_THROW(HostPort::Parse(text), std::invalid_argument) << text;
  }
}

}  // namespace
}  // namespace vrh
