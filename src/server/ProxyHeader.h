#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace vrh::server {

// The PROXY protocol header (versions 1 and 2) that a balancer (nginx's `proxy_protocol on;`)
// sends first on each connection it passes on, naming the client it came from. Read from the
// bytes received so far, never past the header's end, so the request that follows stays unread.
//
//   version 1: "PROXY TCP4 203.0.113.7 192.0.2.1 51234 7070\r\n" (TCP6, or UNKNOWN and anything
//              up to the line's end), at most 107 bytes
//   version 2: the 12-byte signature "\r\n\r\n\0\r\nQUIT\n", version and command (0x21 PROXY,
//              0x20 LOCAL), family and protocol (0x11 TCP over IPv4, 0x21 over IPv6, ...), the
//              length of what follows (2 bytes, most significant first), then the source and
//              destination addresses and ports
//
// A LOCAL header (the balancer's own health check) and an UNKNOWN or unspecified one name no
// client: the connection is the balancer's own.
struct ProxyHeader {
  enum class State { kIncomplete, kComplete, kInvalid };

  // Incomplete: the total of bytes to have before looking again. Complete: the client's address
  // and port, or an empty address when the header names none. Invalid: why not.
  State state = State::kIncomplete;
  size_t wanted = 0;
  std::string address;
  uint16_t port = 0;
  std::string error;

  static ProxyHeader Parse(std::span<const uint8_t> received);
};

}  // namespace vrh::server
