#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/CStream.h"
#include "core/Errors.h"
#include "core/UpdateProtocol.h"
#include "server/HttpRequest.h"
#include "server/UpdateRequest.h"

namespace {

using vrh::server::HttpRequest;
using vrh::server::UpdateRequest;

// The bytes as an update-server frame: what the fields parse to must write back to the start
// of the payload.
void CheckUpdateRequest(std::span<const uint8_t> bytes) {
  if (bytes.size() < vrh::protocol::kHeaderSize) return;
  const UpdateRequest::Header header = UpdateRequest::ReadHeader(bytes);
  if (!UpdateRequest::IsKnownCommand(header.command)) return;
  const auto payload = bytes.subspan(vrh::protocol::kHeaderSize);
  UpdateRequest request;
  try {
    request = UpdateRequest::Parse(header.command, payload);
  } catch (const vrh::ReadError&) {
    return;
  }
  vrh::CStream written;
  if (request.command == vrh::protocol::kLatestVersion ||
      request.command == vrh::protocol::kFetchPackage) {
    written.WriteString(request.name);
  }
  if (request.command == vrh::protocol::kFetchPackage) written.WriteInt(request.version);
  // A name may run to the end of the payload without its terminating zero.
  std::vector<uint8_t> terminated(payload.begin(), payload.end());
  terminated.push_back(0);
  const auto& again = written.Bytes();
  if (again.size() > terminated.size() ||
      !std::equal(again.begin(), again.end(), terminated.begin())) {
    std::abort();
  }
  (void)request.Description();
}

// The bytes as a web request head: what it names below the folder is one plain name.
void CheckHttpRequest(std::string_view text) {
  const size_t end = text.find(HttpRequest::kEndOfHead);
  if (end == std::string_view::npos) return;
  const auto request = HttpRequest::Parse(text.substr(0, end + HttpRequest::kEndOfHead.size()));
  if (!request) return;
  if (request->method.empty() || !request->target.starts_with("/")) std::abort();
  const std::string name = request->FileNameBelow("/updates/");
  if (name == "." || name == ".." ||
      name.find_first_of(std::string_view("/\\\0", 3)) != std::string::npos) {
    std::abort();
  }
}

}  // namespace

// Any bytes as a request to each of the reference server's parsers.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CheckUpdateRequest(std::span(data, size));
  CheckHttpRequest(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
