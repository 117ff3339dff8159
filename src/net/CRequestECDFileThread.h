#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "core/CDirectory.h"
#include "net/ArrivingPatch.h"
#include "net/BodyBuffer.h"
#include "net/FetchFields.h"
#include "net/KeptDownload.h"
#include "net/PublishedSignature.h"
#include "net/UpdateServerWorker.h"

namespace vrh {

// The package a fetch worker asks for, and where.
struct PackageRequest {
  // The short name for a data patch, ClientCodePackage(short name) for the client code.
  std::string name;
  int32_t version = 0;
  DownloadSource source = DownloadSource::kWebServer;
};

// The data patch's files to install, by InstalledFiles::ComparisonKey; every file when none (a
// repair puts back only the damaged ones).
using FileSelection = std::optional<std::set<std::string>>;

// Fetches its request's package, over HTTP from WebBaseUrl (name + version + ".ecd") or with
// command 2 from the update server. Client code is stored still scrambled as the program
// directory's ClientCodeFile ("vrhc.ecd"); a data patch is
// unscrambled and unpacked below the program directory. A data patch is unpacked aside while it
// arrives (ArrivingPatch); nothing installed changes before the whole package has arrived, and
// a failed transfer installs nothing. With trusted keys in the deployment, the package's
// signature is fetched first from the same source, and the unpacking is handed only bytes it
// vouches for (PublishedSignature); then Install puts the package in place only once it has
// been read whole and checked: client code is unscrambled and walked, then stored; a data
// patch, unpacked whole, is moved into place, and the files it wrote are recorded in the program
// directory's record of installed files (InstalledFiles) as now at its version.
//
// Over HTTP the package's bytes are kept in the program directory as they arrive
// (KeptDownload): a cut transfer goes on from where it stopped, up to kMaxHttpAttempts transfers
// in all while each adds to what is kept, and the next run goes on from there too. The bytes
// kept go through the signature's check and the unpacking again, from the disk, before the
// rest is asked for. They are removed once the package is installed (from either source).
class CRequestECDFileThread final : public UpdateServerWorker, public FetchFields {
 public:
  CRequestECDFileThread(const LauncherState& state, CDirectory& directory, std::string host,
                        int port, PackageRequest request, FileSelection onlyFiles = std::nullopt)
      : UpdateServerWorker(state, std::move(host), port),
        m_directory(directory),
        m_request(std::move(request)),
        m_onlyFiles(std::move(onlyFiles)) {}

  // Once done: why the package that arrived could not be stored on this machine (the system's
  // reason: no space, a read-only disk, no permission); empty when it was not that.
  const std::string& InstallFailure() const { return m_installFailure; }

 protected:
  void Execute() override;

 private:
  // The name + version + ".ecd", the name the package is published and signed under.
  std::string PublishedName() const;
  static constexpr int kMaxHttpAttempts = 5;

  void FetchOverHttp();
  // One transfer, from what kept holds on.
  void FetchOverHttpOnce(const std::string& url, PublishedSignature& signature,
                         KeptDownload& kept);
  void FetchFromUpdateServer();
  // Over the update server: reads the reply's head; none when it names client code.
  std::optional<size_t> ReadPatchHead(ByteSource& body) const;
  // Unpacking starts before the transfer, into the staging directory below the installation.
  void StartPatch(std::optional<ArrivingPatch>& patch, ArrivingPatch::ReadHead readHead);
  // The package has arrived whole: the next size bytes of body, still scrambled, and when it is
  // a data patch, the patch unpacked from it as it arrived (null for client code). The one
  // place where a received package becomes installed. A failure to store it on this machine is
  // kept for InstallFailure(); a package that is damaged or names what it may not is refused
  // (RefusedFileError naming the package and the cause).
  void Install(BodyBuffer& body, size_t size, ArrivingPatch* patch);
  // Runs an installation step; a failure to store on this machine is kept for InstallFailure(), a
  // damaged package or a refused name becomes a RefusedFileError.
  void KeepFailureCause(const std::function<void()>& step);
  void StoreClientCode(BodyBuffer& body, size_t size);

  CDirectory& m_directory;
  const PackageRequest m_request;
  const FileSelection m_onlyFiles;
  std::string m_installFailure;
};

}  // namespace vrh
