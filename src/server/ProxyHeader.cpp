/*
 * Parses a PROXY protocol header from the bytes a connection has received so far. Parse looks at
 * the first 8 bytes and passes everything to the version 2 parser or the version 1 parser. Each
 * result is one of three kinds: Incomplete, naming the total byte count to have before calling
 * Parse again on the longer buffer; Invalid, with a reason; or Complete, with the client address
 * and port.
 */
#include "server/ProxyHeader.h"

#include <asio/ip/address.hpp>

#include <algorithm>
#include <charconv>
#include <sstream>
#include <string_view>
#include <vector>

namespace vrh::server {
namespace {

// The length is given explicitly because the signature contains a NUL byte, where a plain literal
// would end.
constexpr std::string_view kV2Signature{"\r\n\r\n\0\r\nQUIT\n", 12};
constexpr std::string_view kV1Prefix = "PROXY ";
// Enough to tell the two versions apart (and from a request) without reading past a version 1
// header's shortest form, "PROXY UNKNOWN\r\n".
constexpr size_t kProbe = 8;
// The longest version 1 line allowed; with this many bytes and still no CRLF, the header is
// rejected.
constexpr size_t kV1MaxBytes = 107;
// The 12-byte signature, the version/command byte, the family byte and the 2-byte length.
constexpr size_t kV2FixedBytes = 16;
// Addresses of the longest family (two IPv6 addresses and ports) and room for extensions.
constexpr size_t kV2MaxLength = 1024;

// A default ProxyHeader is already in the kIncomplete state.
ProxyHeader Incomplete(size_t wanted) {
  ProxyHeader header;
  header.wanted = wanted;
  return header;
}

ProxyHeader Invalid(std::string error) {
  ProxyHeader header;
  header.state = ProxyHeader::State::kInvalid;
  header.error = std::move(error);
  return header;
}

// With no arguments, this gives the Complete header with an empty address, which names no client.
ProxyHeader Complete(std::string address = {}, uint16_t port = 0) {
  ProxyHeader header;
  header.state = ProxyHeader::State::kComplete;
  header.address = std::move(address);
  header.port = port;
  return header;
}

// Compares only as many bytes as both sides have, so 8 received bytes matching the first 8 of the
// signature count as a match. ParseV2 checks again once 16 bytes have arrived.
bool StartsWith(std::span<const uint8_t> bytes, std::string_view prefix) {
  const size_t n = std::min(bytes.size(), prefix.size());
  return std::equal(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n), prefix.begin());
}

uint16_t BigEndian16(const uint8_t* bytes) {
  return static_cast<uint16_t>(bytes[0] << 8 | bytes[1]);
}

ProxyHeader ParseV2(std::span<const uint8_t> bytes) {
  if (bytes.size() < kV2FixedBytes) return Incomplete(kV2FixedBytes);
  if (!StartsWith(bytes, kV2Signature)) return Invalid("not a PROXY protocol header");
  const uint8_t version = bytes[12] >> 4;
  const uint8_t command = bytes[12] & 0x0f;
  const uint8_t family = bytes[13];
  const size_t length = BigEndian16(&bytes[14]);
  // The length is capped before any more bytes are asked for, so a forged length never makes the
  // caller wait for more than 16 + 1024 bytes.
  if (version != 2 || command > 1) return Invalid("a PROXY protocol header of an unknown version");
  if (length > kV2MaxLength) return Invalid("a PROXY protocol header too long");
  // For example, IPv4 has length 12, so 28 bytes are wanted in total.
  if (bytes.size() < kV2FixedBytes + length) return Incomplete(kV2FixedBytes + length);
  const uint8_t* body = bytes.data() + kV2FixedBytes;
  // A LOCAL header is complete whatever its family and body are.
  if (command == 0) return Complete();  // LOCAL
  switch (family) {
    case 0x11: {  // TCP over IPv4
      if (length < 12) return Invalid("a PROXY protocol header cut short");
      asio::ip::address_v4::bytes_type source;
      std::copy_n(body, source.size(), source.begin());
      // The IPv4 body holds the source address, then the destination address (4 bytes each), then
      // the source port at offset 8.
      return Complete(asio::ip::address_v4(source).to_string(), BigEndian16(body + 8));
    }
    case 0x21: {  // TCP over IPv6
      if (length < 36) return Invalid("a PROXY protocol header cut short");
      asio::ip::address_v6::bytes_type source;
      std::copy_n(body, source.size(), source.begin());
      // The IPv6 body holds two 16-byte addresses, so the source port is at offset 32.
      return Complete(asio::ip::address_v6(source).to_string(), BigEndian16(body + 32));
    }
    case 0x00:
      return Complete();
    default:
      return Invalid("a PROXY protocol header of a family not served");
  }
}

ProxyHeader ParseV1(std::span<const uint8_t> bytes) {
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  const size_t end = text.find("\r\n");
  if (end == std::string_view::npos) {
    if (bytes.size() >= kV1MaxBytes) return Invalid("a PROXY protocol header too long");
    // Asks for one more byte at a time, so no read goes past the line's CRLF.
    return Incomplete(bytes.size() + 1);
  }
  std::istringstream fields{std::string(text.substr(kV1Prefix.size(), end - kV1Prefix.size()))};
  std::string protocol, source, destination, sourcePort;
  // Fields that are missing stay empty, and an empty address fails make_address below.
  fields >> protocol >> source >> destination >> sourcePort;
  if (protocol == "UNKNOWN") return Complete();
  std::error_code error;
  const asio::ip::address address = asio::ip::make_address(source, error);
  uint16_t port = 0;
  const auto [portEnd, portError] =
      std::from_chars(sourcePort.data(), sourcePort.data() + sourcePort.size(), port);
  // The port must consume all of its text and fit in 16 bits, and the address family must match
  // TCP4 or TCP6.
  if (error || portError != std::errc() || portEnd != sourcePort.data() + sourcePort.size() ||
      (protocol == "TCP4" && !address.is_v4()) || (protocol == "TCP6" && !address.is_v6()) ||
      (protocol != "TCP4" && protocol != "TCP6")) {
    return Invalid("a malformed PROXY protocol header");
  }
  return Complete(address.to_string(), port);
}

}  // namespace

ProxyHeader ProxyHeader::Parse(std::span<const uint8_t> received) {
  // Eight bytes are enough to tell the two versions apart, and fewer than that are waited for.
  if (received.size() < kProbe) return Incomplete(kProbe);
  if (StartsWith(received, kV2Signature)) return ParseV2(received);
  if (StartsWith(received, kV1Prefix)) return ParseV1(received);
  return Invalid("no PROXY protocol header");
}

}  // namespace vrh::server
