#include "net/CRequestECDFileThread.h"

#include <cstdint>

#include "core/Errors.h"
#include "core/PendingFile.h"
#include "core/ProgramPaths.h"
#include "core/StagedPatch.h"
#include "core/UnscramblingSource.h"
#include "core/UpdateProtocol.h"
#include "net/PublishedSignature.h"
#include "net/Replies.h"

namespace vrh {

void CRequestECDFileThread::Execute() {
  ResetProgress();
  if (UseUpdateServer) {
    FetchFromUpdateServer();
  } else {
    FetchOverHttp();
  }
}

std::string CRequestECDFileThread::PublishedName() const {
  return m_state.RequestName + std::to_string(m_state.RequestVersion) + ".ecd";
}

void CRequestECDFileThread::FetchOverHttp() {
  const std::string url = m_state.WebBaseUrl + PublishedName();
  PublishedSignature signature(m_state.deployment.publicKeys, PublishedName());
  TransferOptions options = MakeTransferOptions(this);
  options.observer = signature.Observer();
  BodyBuffer body = HttpFetch(url, options);
  const auto size = static_cast<size_t>(body.Size());
  signature.CheckOverHttp(body, size, url, options);
  Install(body, size, m_state.RequestName.ends_with('c'));
}

void CRequestECDFileThread::FetchFromUpdateServer() {
  CStream request = protocol::BeginFrame(protocol::kFetchPackage);
  request.WriteString(m_state.RequestName);
  request.WriteInt(m_state.RequestVersion);
  protocol::FinishFrame(request);
  PublishedSignature signature(m_state.deployment.publicKeys, PublishedName(),
                               reply::LocatePackage);
  BodyBuffer body = Exchange(request, this, signature.Observer());
  const reply::PackageHead head = reply::ReadPackageHead(body, body.Size());
  const std::string& fileName = head.fileName;
  const auto size = static_cast<size_t>(head.size);
  const bool clientCode = fileName.find(m_state.ShortName + "c") != std::string::npos;
  // The signature covers the name asked for, which says the kind; the reply's name must agree.
  if (signature.Required() && clientCode != m_state.RequestName.ends_with('c')) {
    throw SignatureError("signature of " + PublishedName() + " refused: the update server sent " +
                         "it as " + (clientCode ? "client code" : "a data patch") + " (" +
                         fileName + ")");
  }
  CheckSignature(signature, body, size);
  Install(body, size, clientCode);
}

void CRequestECDFileThread::Install(BodyBuffer& body, size_t size, bool clientCode) {
  try {
    Store(body, size, clientCode);
  } catch (const FileCreateError& error) {
    m_state.InstallFailure = error.what();
    throw;
  }
}

void CRequestECDFileThread::Store(BodyBuffer& body, size_t size, bool clientCode) {
  if (clientCode) {
    const int64_t start = body.Offset();
    UnscramblingSource plain(body, size);
    CDirectory::VerifyPackage(plain);
    body.Rewind(start);
    WriteFileFrom(body, size, ProgramPaths(m_state.ProgramDir, m_state.ShortName).ClientCodeFile());
    return;
  }
  StagedPatch staged(m_state.ProgramDir);
  UnscramblingSource plain(body, size);
  m_directory.Clear();
  m_directory.ExtractPackage(plain, staged.Dir());
  staged.Install();
}

}  // namespace vrh
