/*
 * Splits an operator's address text into a host and an optional port, throwing
 * std::invalid_argument for malformed text. Parse tells bracketed IPv6, bare IPv6 and plain hosts
 * apart, then passes any ':port' tail to ParsePort.
 */
#include "core/HostPort.h"

#include <charconv>

namespace vrh {
namespace {

constexpr int kHighestPort = 65535;

[[noreturn]] void Refuse(std::string_view text) {
  throw std::invalid_argument("'" + std::string(text) + "' is not HOST or HOST:PORT");
}

int ParsePort(std::string_view digits, std::string_view text) {
  int port = 0;
  const char* end = digits.data() + digits.size();
  const auto [stop, error] = std::from_chars(digits.data(), end, port);
  // from_chars must use up every digit and the value must lie in 1 to 65535, so "", "80x" and "0"
  // are all refused.
  if (error != std::errc() || stop != end || port < 1 || port > kHighestPort) Refuse(text);
  return port;
}

}  // namespace

HostPort HostPort::Parse(std::string_view text) {
  HostPort parsed;
  std::string_view rest;
  if (text.starts_with('[')) {
    const size_t close = text.find(']');
    if (close == std::string_view::npos) Refuse(text);
    parsed.host = text.substr(1, close - 1);
    rest = text.substr(close + 1);
    if (!rest.empty() && !rest.starts_with(':')) Refuse(text);
  } else if (text.find(':') != text.rfind(':')) {
    parsed.host = text;
  } else {
    const size_t colon = text.find(':');
    parsed.host = text.substr(0, colon);
    if (colon != std::string_view::npos) rest = text.substr(colon);
  }
  if (parsed.host.empty()) Refuse(text);
  // rest still begins with the colon, which substr(1) drops; "host:" leaves an empty digit string
  // and is refused.
  if (!rest.empty()) parsed.port = ParsePort(rest.substr(1), text);
  return parsed;
}

}  // namespace vrh
