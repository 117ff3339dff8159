/*
 * Decodes update-server request frames: ReadHeader reads the fixed header, IsKnownCommand screens
 * the command, Parse reads only the fields that the command carries, and Description writes the
 * request for the log, passing client text through RequestLog::Printable.
 */
#include "server/UpdateRequest.h"

#include "core/CStream.h"
#include "core/UpdateProtocol.h"
#include "server/RequestLog.h"

namespace vrh::server {

UpdateRequest::Header UpdateRequest::ReadHeader(std::span<const uint8_t> bytes) {
  CStream stream(bytes);
  Header header;
  stream.ReadInt(header.command);
  stream.ReadInt(header.length);
  return header;
}

bool UpdateRequest::IsKnownCommand(int32_t command) {
  // This check depends on the known commands forming one contiguous range from kPing to
  // kFetchSignature, so a command value outside that range is rejected.
  return command >= protocol::kPing && command <= protocol::kFetchSignature;
}

UpdateRequest UpdateRequest::Parse(int32_t command, std::span<const uint8_t> payload) {
  UpdateRequest request;
  request.command = command;
  CStream stream(payload);
  // Latest-version, fetch and signature requests carry a name, and only a fetch also carries a
  // version, which is read after the name.
  if (command == protocol::kLatestVersion || command == protocol::kFetchPackage ||
      command == protocol::kFetchSignature) {
    stream.ReadString(request.name);
  }
  if (command == protocol::kFetchPackage) stream.ReadInt(request.version);
  return request;
}

std::string UpdateRequest::Description() const {
  // Built by appending: GCC 12 at -O3 takes "'" + std::string(...) for an overlapping copy (a
  // false -Wrestrict).
  std::string quoted(1, '\'');
  quoted += RequestLog::Printable(name);
  quoted += '\'';
  switch (command) {
    case protocol::kPing:
      return "ping";
    case protocol::kLatestVersion:
      return "latest " + quoted;
    case protocol::kFetchPackage:
      return "fetch " + quoted + " " + std::to_string(version);
    case protocol::kLauncherVersion:
      return "launcher version";
    case protocol::kFetchLauncher:
      return "fetch launcher";
    case protocol::kFetchSignature:
      return "signature of " + quoted;
    default:
      return "command " + std::to_string(command);
  }
}

}  // namespace vrh::server
