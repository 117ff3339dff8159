#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace vrh::server {

// A request to the update server as read from its frame: the header first (command and
// payload length), then the payload's fields for that command.
struct UpdateRequest {
  struct Header {
    int32_t command = 0;
    int32_t length = 0;
  };

  // The header from its protocol::kHeaderSize bytes.
  static Header ReadHeader(std::span<const uint8_t> bytes);
  // Whether the server answers this command.
  static bool IsKnownCommand(int32_t command);
  // The fields of a known command from its payload; ReadError when the payload is short of
  // them. Bytes after the fields are ignored.
  static UpdateRequest Parse(int32_t command, std::span<const uint8_t> payload);

  // The request as its log line names it; text from the client made printable.
  std::string Description() const;

  int32_t command = 0;
  // The package name of a version query or a fetch; the file name of a signature request.
  std::string name;
  // The version of a fetch.
  int32_t version = 0;
};

}  // namespace vrh::server
