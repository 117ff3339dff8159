#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vrh::server {

// The head of an HTTP/1.x request as the web folder reads it: the request line, then header
// fields up to the blank line. The fields are checked for form and otherwise ignored, since
// every answer is the same whatever they say.
struct HttpRequest {
  static constexpr std::string_view kEndOfHead = "\r\n\r\n";

  // The request from its head (up to and including kEndOfHead); none when it is no well-formed
  // HTTP/1.0 or HTTP/1.1 request.
  static std::optional<HttpRequest> Parse(std::string_view head);

  // The file name the target asks for below prefix ("/updates/"): percent-decoded, without a
  // query; empty when the target is not one plain name directly below prefix.
  std::string FileNameBelow(std::string_view prefix) const;

  std::string method;
  std::string target;
};

}  // namespace vrh::server
