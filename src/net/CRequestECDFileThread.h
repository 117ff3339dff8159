#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include "core/CDirectory.h"
#include "net/BodyBuffer.h"
#include "net/FetchFields.h"
#include "net/PublishedSignature.h"
#include "net/UpdateServerWorker.h"

namespace vrh {

// Fetches version RequestVersion of package RequestName, over HTTP from WebBaseUrl
// (RequestName + version + ".ecd") or with command 2 from the update server. Client code is
// stored still scrambled as the program directory's ShortName + "c.ecd"; a data patch is
// unscrambled and unpacked below the program directory. The whole package arrives before
// anything is written, and a failed transfer writes nothing. With trusted keys in the
// deployment, the package's signature is fetched from the same source and checked first
// (PublishedSignature); then Install reads the package whole before anything installed changes:
// client code is unscrambled and walked, a data patch is unpacked aside (StagedPatch) and then
// moved into place.
class CRequestECDFileThread final : public UpdateServerWorker, public FetchFields {
 public:
  CRequestECDFileThread(LauncherState& state, CDirectory& directory, std::string host, int port)
      : UpdateServerWorker(state, std::move(host), port), m_directory(directory) {}

 protected:
  void Execute() override;

 private:
  // RequestName + version + ".ecd", the name the package is published and signed under.
  std::string PublishedName() const;
  void FetchOverHttp();
  void FetchFromUpdateServer();
  // The package has arrived whole: the next size bytes of body, still scrambled. The one place
  // where a received package becomes installed. A failure to store it on this machine is kept
  // in InstallFailure.
  void Install(BodyBuffer& body, size_t size, bool clientCode);
  void Store(BodyBuffer& body, size_t size, bool clientCode);

  CDirectory& m_directory;
};

}  // namespace vrh
