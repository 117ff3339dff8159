#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/CStream.h"
#include "core/FileHandle.h"
#include "server/Connection.h"
#include "server/Repository.h"
#include "server/ServerOptions.h"

namespace vrh::server {

// One connection to the update server: reads one request frame, answers it from the
// repository, closes. A request it cannot answer (unknown command, a length outside the
// limits, a payload short of its fields, a package or launcher that is not there) closes the
// connection without an answer.
class UpdateSession final : public Connection {
 public:
  UpdateSession(asio::ip::tcp::socket socket, const Repository& repository,
                const ServerLimits& limits, RequestLog& log);

  void start() override;

 private:
  void onHeader();
  void onPayload();

  void ping();
  void latestVersion(CStream& payload);
  void fetchPackage(CStream& payload);
  void launcherVersion();
  void fetchLauncher();

  // Sends m_frame, then closes.
  void answer(std::string result);
  // Sends head (whose length field counts the file too), then the file in chunks, then closes.
  // The file is read as it is sent, so a large one never sits in memory.
  void answerWithFile(CStream head, UniqueFile file, uint64_t size, std::string result);
  void sendNextChunk();

  const Repository& m_repository;
  int32_t m_command = 0;
  CStream m_frame;
  UniqueFile m_file;
  uint64_t m_fileRemaining = 0;
  std::vector<uint8_t> m_chunk;
  std::string m_result;
};

}  // namespace vrh::server
