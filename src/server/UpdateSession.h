#pragma once

#include <string>
#include <vector>

#include "core/CStream.h"
#include "server/Connection.h"
#include "server/Repository.h"
#include "server/ServerOptions.h"
#include "server/UpdateRequest.h"

namespace vrh::server {

// One connection to the update server: reads one request frame, answers it from the
// repository, closes. A request it cannot answer (unknown command, a length outside the
// limits, a payload short of its fields, a package, launcher or signature that is not there)
// closes the connection without an answer.
class UpdateSession final : public Connection {
 public:
  UpdateSession(asio::ip::tcp::socket socket, const Repository& repository,
                const ServerLimits& limits, RequestLog& log);

 private:
  void OnStart() override;
  void OnHeader();
  void OnPayload();

  void Ping();
  void LatestVersion(const UpdateRequest& request);
  void FetchPackage(const UpdateRequest& request);
  void LauncherVersion();
  void FetchLauncher();
  void FetchSignature(const UpdateRequest& request);

  // Sends head, whose length field counts the file too, then the file, then closes.
  void SendFileFrame(CStream head, OpenedFile file, const std::string& fileName);

  const Repository& m_repository;
  int32_t m_command = 0;
};

}  // namespace vrh::server
