#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vrh::server {

// The head of an HTTP/1.x request as the web folder reads it: the request line, then header
// fields up to the blank line, each checked for form.
struct HttpRequest {
  static constexpr std::string_view kEndOfHead = "\r\n\r\n";

  // The request from its head (up to and including kEndOfHead); none when it is no well-formed
  // HTTP/1.0 or HTTP/1.1 request.
  static std::optional<HttpRequest> Parse(std::string_view head);

  // The file name the target asks for below prefix ("/updates/"): percent-decoded, without a
  // query; empty when the target is not one plain name directly below prefix.
  std::string FileNameBelow(std::string_view prefix) const;
  // The value of the field of this name (letter case ignored), without the blanks around it;
  // none when the request has no such field or more than one.
  std::optional<std::string> Field(std::string_view name) const;

  // Whether the client may send another request on the connection: HTTP/1.1 unless it asks
  // for the close (Connection: close), HTTP/1.0 only when it asks to keep it (keep-alive).
  bool KeepsAlive() const;

  std::string method;
  std::string target;
  std::string version;  // "HTTP/1.1" or "HTTP/1.0"
  // Each field's name and value as sent.
  std::vector<std::pair<std::string, std::string>> fields;
};

}  // namespace vrh::server
