#include "net/CRequestECDFileThread.h"

#include <cstdint>
#include <limits>
#include <utility>

#include "core/Errors.h"
#include "core/InstalledFiles.h"
#include "core/PendingFile.h"
#include "core/ProgramPaths.h"
#include "core/Signature.h"
#include "core/UnscramblingSource.h"
#include "core/UpdateProtocol.h"
#include "net/HttpGet.h"
#include "net/KeptDownload.h"
#include "net/PublishedSignature.h"
#include "net/Replies.h"

namespace vrh {

void CRequestECDFileThread::Execute() {
  ResetProgress();
  if (m_request.source == DownloadSource::kUpdateServer) {
    FetchFromUpdateServer();
  } else {
    FetchOverHttp();
  }
}

std::string CRequestECDFileThread::PublishedName() const {
  return m_request.name + std::to_string(m_request.version) + ".ecd";
}

// Bytes kept that the server's file no longer continues, or that were refused, are let go; a
// transfer that started from what was kept then goes on afresh. A disk too full to take the
// package lets them go too.
void CRequestECDFileThread::FetchOverHttp() {
  const std::string url = m_state.WebBaseUrl + PublishedName();
  PublishedSignature signature(m_state.deployment.publicKeys, PublishedName());
  signature.FetchOverHttp(url, MakeTransferOptions(this));
  for (int attempt = 1;; ++attempt) {
    KeptDownload kept(m_state.ProgramDir, PublishedName());
    const int64_t before = kept.Size();
    const bool lastAttempt = attempt >= kMaxHttpAttempts;
    try {
      FetchOverHttpOnce(url, signature, kept);
      kept.Discard();
      return;
    } catch (const ServerFileChanged&) {
      kept.Discard();
      if (lastAttempt) throw;
    } catch (const NetError&) {
      const bool progressed = KeptDownload(m_state.ProgramDir, PublishedName()).Size() > before;
      if (lastAttempt || !progressed || MakeTransferOptions().stop.stop_requested()) throw;
    } catch (const SignatureError&) {
      kept.Discard();
      if (lastAttempt || before == 0) throw;
    } catch (const RefusedFileError&) {
      kept.Discard();
      if (lastAttempt || before == 0) throw;
    } catch (const FileCreateError&) {
      kept.Discard();  // a disk that is full: the space goes back to the installation
      throw;
    }
  }
}

void CRequestECDFileThread::FetchOverHttpOnce(const std::string& url,
                                              PublishedSignature& signature, KeptDownload& kept) {
  TransferOptions options = MakeTransferOptions(this);
  options.kept = &kept;
  std::optional<ArrivingPatch> patch;
  if (!IsClientCodePackage(m_request.name, m_state.ShortName))
    StartPatch(patch, ArrivingPatch::WholeBody);
  options.keepBody = !patch;  // a data patch is unpacked as it arrives and read again only kept
  signature.Watch(options, patch ? &*patch : nullptr);
  BodyBuffer body = HttpFetch(url, options);
  const auto size = static_cast<size_t>(body.Size());
  signature.Check(body, size);
  Install(body, size, patch ? &*patch : nullptr);
}

// Without keys the unpacking thread reads the reply's head itself and unpacks nothing for client
// code; with keys it is handed the package alone, as the signature vouches for it, and the
// request says the kind.
void CRequestECDFileThread::FetchFromUpdateServer() {
  CStream request = protocol::BeginFrame(protocol::kFetchPackage);
  request.WriteString(m_request.name);
  request.WriteInt(m_request.version);
  protocol::FinishFrame(request);
  TransferOptions options = MakeTransferOptions(this);
  PublishedSignature signature(m_state.deployment.publicKeys, PublishedName(),
                               reply::LocatePackage);
  FetchSignature(signature, options);
  const bool requestsClientCode = IsClientCodePackage(m_request.name, m_state.ShortName);
  std::optional<ArrivingPatch> patch;
  if (!signature.Required()) {
    StartPatch(patch, [this](ByteSource& body) { return ReadPatchHead(body); });
  } else if (!requestsClientCode) {
    StartPatch(patch, ArrivingPatch::WholeBody);
  }
  signature.Watch(options, patch ? &*patch : nullptr);
  BodyBuffer body = Exchange(request, options);
  const reply::PackageHead head = reply::ReadPackageHead(body, body.Size());
  const std::string& fileName = head.fileName;
  const auto size = static_cast<size_t>(head.size);
  const bool clientCode = IsClientCodePackage(fileName, m_state.ShortName);
  // The signature covers the name asked for, which says the kind; the reply's name must agree.
  if (signature.Required() && clientCode != requestsClientCode) {
    throw SignatureError("signature of " + PublishedName() + " refused: the update server sent " +
                         "it as " + (clientCode ? "client code" : "a data patch") + " (" +
                         fileName + ")");
  }
  signature.Check(body, size);
  Install(body, size, clientCode ? nullptr : &*patch);
  KeptDownload(m_state.ProgramDir, PublishedName()).Discard();  // a cut HTTP transfer's
}

std::optional<size_t> CRequestECDFileThread::ReadPatchHead(ByteSource& body) const {
  const reply::PackageHead head = reply::ReadPackageHead(body, std::numeric_limits<int64_t>::max());
  if (IsClientCodePackage(head.fileName, m_state.ShortName)) return std::nullopt;
  return static_cast<size_t>(head.size);
}

void CRequestECDFileThread::StartPatch(std::optional<ArrivingPatch>& patch,
                                       ArrivingPatch::ReadHead readHead) {
  const std::set<std::string>* only = m_onlyFiles ? &*m_onlyFiles : nullptr;
  KeepFailureCause(
      [&] { patch.emplace(m_state.ProgramDir, m_directory, std::move(readHead), only); });
}

void CRequestECDFileThread::Install(BodyBuffer& body, size_t size, ArrivingPatch* patch) {
  KeepFailureCause([&] {
    if (!patch) {
      StoreClientCode(body, size);
      return;
    }
    patch->Finish();
    patch->Install();
    const ProgramPaths paths(m_state.ProgramDir, m_state.ShortName);
    RecordInstalledFiles(paths.InstalledFilesRecord(), m_request.version, patch->Written());
  });
}

void CRequestECDFileThread::KeepFailureCause(const std::function<void()>& step) {
  try {
    step();
  } catch (const FileCreateError& error) {
    m_installFailure = error.what();
    throw;
  } catch (const UnsafePathError& error) {
    throw RefusedFileError(PublishedName() + ": " + error.what());
  } catch (const ReadError& error) {
    throw RefusedFileError(PublishedName() + " is damaged: " + error.what());
  }
}

void CRequestECDFileThread::StoreClientCode(BodyBuffer& body, size_t size) {
  const int64_t start = body.Offset();
  UnscramblingSource plain(body, size);
  CDirectory::VerifyPackage(plain);
  body.Rewind(start);
  WriteFileFrom(body, size, ProgramPaths(m_state.ProgramDir, m_state.ShortName).ClientCodeFile());
}

}  // namespace vrh
