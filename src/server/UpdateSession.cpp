#include "server/UpdateSession.h"

#include <sys/stat.h>

#include <algorithm>
#include <exception>
#include <optional>
#include <utility>

#include "core/UpdateProtocol.h"
#include "platform/FileVersion.h"

namespace vrh::server {
namespace {

namespace fs = std::filesystem;

struct OpenedFile {
  UniqueFile file;
  uint64_t size = 0;
};

// The file and its size as opened, so a file replaced meanwhile cannot mismatch the two.
std::optional<OpenedFile> OpenForSending(const fs::path& path) {
  OpenedFile opened{OpenFile(path, "rb")};
  struct stat status {};
  if (!opened.file || fstat(fileno(opened.file.get()), &status) != 0) return std::nullopt;
  opened.size = static_cast<uint64_t>(status.st_size);
  return opened;
}

}  // namespace

UpdateSession::UpdateSession(asio::ip::tcp::socket socket, const Repository& repository,
                             const ServerLimits& limits, RequestLog& log)
    : Connection(std::move(socket), "update", limits, log), m_repository(repository) {}

void UpdateSession::start() {
  readExact(protocol::kHeaderSize, [this] { onHeader(); });
}

void UpdateSession::onHeader() {
  CStream header(received());
  int32_t length = 0;
  header.ReadInt(m_command);
  header.ReadInt(length);
  describe("command " + std::to_string(m_command));
  if (m_command < protocol::kPing || m_command > protocol::kFetchLauncher) {
    return finish("unknown command, closed");
  }
  readAnnounced(length, [this] { onPayload(); });
}

void UpdateSession::onPayload() {
  try {
    CStream payload(received());
    switch (m_command) {
      case protocol::kPing:
        return ping();
      case protocol::kLatestVersion:
        return latestVersion(payload);
      case protocol::kFetchPackage:
        return fetchPackage(payload);
      case protocol::kLauncherVersion:
        return launcherVersion();
      default:
        return fetchLauncher();
    }
  } catch (const std::exception& error) {
    finish(std::string("failed: ") + error.what() + ", closed");
  }
}

void UpdateSession::ping() {
  describe("ping");
  m_frame = protocol::BeginFrame(protocol::kPing);
  m_frame.WriteString(clientAddress());
  protocol::FinishFrame(m_frame);
  answer("answered " + clientAddress());
}

void UpdateSession::latestVersion(CStream& payload) {
  std::string name;
  payload.ReadString(name);
  describe("latest '" + RequestLog::Printable(name) + "'");
  const int32_t version = m_repository.LatestVersion(name);
  m_frame = protocol::BeginFrame(protocol::kLatestVersion);
  m_frame.WriteString(name);
  m_frame.WriteInt(version);
  protocol::FinishFrame(m_frame);
  answer("answered " + std::to_string(version));
}

void UpdateSession::fetchPackage(CStream& payload) {
  std::string name;
  int32_t version = 0;
  payload.ReadString(name);
  payload.ReadInt(version);
  describe("fetch '" + RequestLog::Printable(name) + "' " + std::to_string(version));
  const auto path = m_repository.FindPackage(name, version);
  auto opened = path ? OpenForSending(*path) : std::nullopt;
  if (!opened) return finish("no such package, closed");
  const std::string fileName = path->filename().string();
  CStream head = protocol::BeginFrame(protocol::kFetchPackage);
  head.WriteString(name);
  head.WriteInt(version);
  head.WriteString(fileName);
  // A size past the integer's range is refused with the frame's length below.
  head.WriteInt(static_cast<int32_t>(opened->size));
  answerWithFile(std::move(head), std::move(opened->file), opened->size,
                 "sent " + fileName + " (" + std::to_string(opened->size) + " bytes)");
}

void UpdateSession::launcherVersion() {
  describe("launcher version");
  const auto path = m_repository.FindFile(Repository::kLauncherFile);
  const FileVersion version = path ? GetFileInformation(*path) : FileVersion{};
  m_frame = protocol::BeginFrame(protocol::kLauncherVersion);
  m_frame.WriteInt(version.major);
  m_frame.WriteInt(version.minor);
  m_frame.WriteInt(version.release);
  m_frame.WriteInt(version.build);
  protocol::FinishFrame(m_frame);
  answer("answered " + version.ToString());
}

void UpdateSession::fetchLauncher() {
  describe("fetch launcher");
  const auto path = m_repository.FindFile(Repository::kLauncherFile);
  auto opened = path ? OpenForSending(*path) : std::nullopt;
  if (!opened) return finish("no launcher, closed");
  answerWithFile(protocol::BeginFrame(protocol::kFetchLauncher), std::move(opened->file),
                 opened->size,
                 "sent " + std::string(Repository::kLauncherFile) + " (" +
                     std::to_string(opened->size) + " bytes)");
}

void UpdateSession::answer(std::string result) {
  m_result = std::move(result);
  send(m_frame.Bytes(), [this] { finish(m_result); });
}

void UpdateSession::answerWithFile(CStream head, UniqueFile file, uint64_t size,
                                   std::string result) {
  if (!protocol::FinishFrameFollowedBy(head, size)) {
    return finish("file of " + std::to_string(size) + " bytes too large for a frame, closed");
  }
  m_frame = std::move(head);
  m_file = std::move(file);
  m_fileRemaining = size;
  m_result = std::move(result);
  send(m_frame.Bytes(), [this] { sendNextChunk(); });
}

void UpdateSession::sendNextChunk() {
  if (m_fileRemaining == 0) return finish(m_result);
  m_chunk.resize(std::min<uint64_t>(kChunkBytes, m_fileRemaining));
  if (std::fread(m_chunk.data(), 1, m_chunk.size(), m_file.get()) != m_chunk.size()) {
    return finish("file ended early while sending, closed");
  }
  m_fileRemaining -= m_chunk.size();
  send(m_chunk, [this] { sendNextChunk(); });
}

}  // namespace vrh::server
