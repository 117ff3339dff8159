#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <utility>

#include "net/FetchFields.h"
#include "net/UpdateServerWorker.h"
#include "platform/FileVersion.h"

namespace vrh {

// The launcher a download worker fetches, and where.
struct LauncherRequest {
  // "VRH.exe"; over HTTP, a name other than ShortName + ".exe" (any letter case) names the
  // output path instead.
  std::string fileName;
  DownloadSource source = DownloadSource::kWebServer;
  // The version the update server announced: the download must be at least this one.
  FileVersion announced;
};

// Fetches the newest launcher executable: over HTTP from WebBaseUrl + "VRH.exe", or with
// command 4 from the update server given to the constructor. It is stored as the program
// directory's ShortName in capitals ("VRH"), or where the request's file name says. The file is
// replaced only once the whole download has arrived and been written. With trusted keys in the
// deployment, the launcher's signature is fetched from the same source and checked before the
// file is written. The file's own version (its version resource or version note), not the
// server's word, must then be at least the announced version (a release published since the
// question may be newer) and newer than the installed launcher's; otherwise the download is
// refused (RefusedFileError), so an old launcher the operator once signed cannot be handed out
// again as new.
class CDownloadWebFileThread final : public UpdateServerWorker, public FetchFields {
 public:
  CDownloadWebFileThread(const LauncherState& state, std::string host, int port,
                         LauncherRequest request)
      : UpdateServerWorker(state, std::move(host), port), m_request(std::move(request)) {}

 protected:
  void Execute() override;

 private:
  std::filesystem::path DefaultTarget() const;
  // "VRH.exe", the name the launcher is published and signed under.
  std::string PublishedName() const;
  // Refuses the next size bytes of body unless they are a launcher newer than the installed one
  // and at least the announced version; body is read back to where it was.
  void CheckVersion(BodyBuffer& body, size_t size) const;
  void FetchOverHttp();
  void FetchFromUpdateServer();

  const LauncherRequest m_request;
};

}  // namespace vrh
