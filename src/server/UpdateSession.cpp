/*
 * Serves one update-server request over a Connection in two reads: OnStart asks for the fixed
 * header, OnHeader rejects unknown commands and asks for the announced payload, and OnPayload
 * parses that payload and dispatches it to one handler per command. Each handler does one of three
 * things: it answers with a small frame built by protocol::BeginFrame and FinishFrame, it sends a
 * header frame followed by a file through SendFileFrame, or it finishes without an answer when the
 * file is missing. m_command carries the command from the header step to the payload step, and
 * Describe refines the log description as more becomes known.
 */
#include "server/UpdateSession.h"

#include <utility>

#include "core/UpdateProtocol.h"
#include "platform/FileVersion.h"

namespace vrh::server {

UpdateSession::UpdateSession(asio::ip::tcp::socket socket, const Repository& repository,
                             const ServerLimits& limits, RequestLog& log)
    : Connection(std::move(socket), "update", limits, log), m_repository(repository) {}

void UpdateSession::OnStart() {
  ReadExact(protocol::kHeaderSize, [this] { OnHeader(); });
}

void UpdateSession::OnHeader() {
  const UpdateRequest::Header header = UpdateRequest::ReadHeader(Received());
  m_command = header.command;
  // The command is described by its number first, so a connection that ends before or during the
  // payload still logs which command it sent.
  Describe("command " + std::to_string(m_command));
  // The command is checked before the payload is read, so an unknown command never makes the
  // server wait for its payload bytes.
  if (!UpdateRequest::IsKnownCommand(m_command)) return Finish("unknown command, closed");
  ReadAnnounced(header.length, [this] { OnPayload(); });
}

// A payload short of its fields throws; the connection ends with the error logged.
void UpdateSession::OnPayload() {
  const UpdateRequest request = UpdateRequest::Parse(m_command, Received());
  Describe(request.Description());
  switch (request.command) {
    case protocol::kPing:
      return Ping();
    case protocol::kLatestVersion:
      return LatestVersion(request);
    case protocol::kFetchPackage:
      return FetchPackage(request);
    case protocol::kLauncherVersion:
      return LauncherVersion();
    case protocol::kFetchLauncher:
      return FetchLauncher();
    // Any known command not matched above is answered as a signature request.
    default:
      return FetchSignature(request);
  }
}

void UpdateSession::Ping() {
  CStream frame = protocol::BeginFrame(protocol::kPing);
  // A ping is answered with the client's address as the server sees it.
  frame.WriteString(ClientAddress());
  protocol::FinishFrame(frame);
  Answer(frame.Bytes(), "answered " + ClientAddress());
}

void UpdateSession::LatestVersion(const UpdateRequest& request) {
  const int32_t version = m_repository.LatestVersion(request.name);
  CStream frame = protocol::BeginFrame(protocol::kLatestVersion);
  frame.WriteString(request.name);
  frame.WriteInt(version);
  protocol::FinishFrame(frame);
  Answer(frame.Bytes(), "answered " + std::to_string(version));
}

void UpdateSession::FetchPackage(const UpdateRequest& request) {
  const auto path = m_repository.FindPackage(request.name, request.version);
  // A package that is found but cannot be opened is treated as missing.
  auto opened = path ? OpenForSending(*path) : std::nullopt;
  if (!opened) return Finish("no such package, closed");
  const std::string fileName = path->filename().string();
  CStream head = protocol::BeginFrame(protocol::kFetchPackage);
  head.WriteString(request.name);
  head.WriteInt(request.version);
  head.WriteString(fileName);
  // A size past the integer's range is refused with the frame's length below.
  head.WriteInt(static_cast<int32_t>(opened->size));
  SendFileFrame(std::move(head), std::move(*opened), fileName);
}

void UpdateSession::LauncherVersion() {
  const auto path = m_repository.FindFile(Repository::kLauncherFile);
  // When there is no launcher file, the version is a default-constructed FileVersion, so the
  // client still gets an answer.
  const FileVersion version = path ? GetFileInformation(*path) : FileVersion{};
  CStream frame = protocol::BeginFrame(protocol::kLauncherVersion);
  frame.WriteInt(version.major);
  frame.WriteInt(version.minor);
  frame.WriteInt(version.release);
  frame.WriteInt(version.build);
  protocol::FinishFrame(frame);
  Answer(frame.Bytes(), "answered " + version.ToString());
}

void UpdateSession::FetchLauncher() {
  const auto path = m_repository.FindFile(Repository::kLauncherFile);
  auto opened = path ? OpenForSending(*path) : std::nullopt;
  if (!opened) return Finish("no launcher, closed");
  SendFileFrame(protocol::BeginFrame(protocol::kFetchLauncher), std::move(*opened),
                std::string(Repository::kLauncherFile));
}

void UpdateSession::FetchSignature(const UpdateRequest& request) {
  const auto path = m_repository.FindSignature(request.name);
  auto opened = path ? OpenForSending(*path) : std::nullopt;
  if (!opened) return Finish("no such signature, closed");
  SendFileFrame(protocol::BeginFrame(protocol::kFetchSignature), std::move(*opened),
                path->filename().string());
}

void UpdateSession::SendFileFrame(CStream head, OpenedFile file, const std::string& fileName) {
  const uint64_t size = file.size;
  // FinishFrameFollowedBy fails when the header plus the file would not fit the frame's length
  // field, and in that case the connection closes without an answer.
  if (!protocol::FinishFrameFollowedBy(head, size)) {
    return Finish("file of " + std::to_string(size) + " bytes too large for a frame, closed");
  }
  AnswerWithFile(head.Bytes(), std::move(file),
                 "sent " + fileName + " (" + std::to_string(size) + " bytes)");
}

}  // namespace vrh::server
