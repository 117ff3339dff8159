#include "net/CRequestECDFileThread.h"

#include <algorithm>
#include <cstdint>

#include "core/Errors.h"
#include "core/LittleEndian.h"
#include "core/PendingFile.h"
#include "core/ProgramPaths.h"
#include "core/UnscramblingSource.h"
#include "core/UpdateProtocol.h"
#include "net/PublishedSignature.h"

namespace vrh {

void CRequestECDFileThread::Execute() {
  resetProgress();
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
  TransferOptions options = transferOptions(this);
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
  PublishedSignature signature(m_state.deployment.publicKeys, PublishedName(), LocatePackage);
  BodyBuffer body = Exchange(request, this, signature.Observer());
  std::string name;
  std::string fileName;
  int32_t version = 0;
  int32_t size = 0;
  body.ReadString(name);
  body.ReadInt(version);
  body.ReadString(fileName);
  body.ReadInt(size);
  if (size < 0 || size > body.Remaining()) throw ReadError("package shorter than its size");
  const bool clientCode = fileName.find(m_state.ShortName + "c") != std::string::npos;
  // The signature covers the name asked for, which says the kind; the reply's name must agree.
  if (signature.Required() && clientCode != m_state.RequestName.ends_with('c')) {
    throw SignatureError("signature of " + PublishedName() + " refused: the update server sent " +
                         "it as " + (clientCode ? "client code" : "a data patch") + " (" +
                         fileName + ")");
  }
  CheckSignature(signature, body, static_cast<size_t>(size));
  Install(body, static_cast<size_t>(size), clientCode);
}

std::optional<PublishedSignature::FileRange> CRequestECDFileThread::LocatePackage(
    std::span<const uint8_t> head) {
  // The offset after the string starting at from, once its zero byte has arrived.
  const auto afterString = [head](size_t from) -> std::optional<size_t> {
    if (from > head.size()) return std::nullopt;
    const auto zero = std::find(head.begin() + static_cast<ptrdiff_t>(from), head.end(), 0);
    if (zero == head.end()) return std::nullopt;
    return static_cast<size_t>(zero - head.begin()) + 1;
  };
  const std::optional<size_t> afterName = afterString(0);
  if (!afterName) return std::nullopt;
  const std::optional<size_t> afterFileName = afterString(*afterName + le::kInt32Size);
  if (!afterFileName || *afterFileName + le::kInt32Size > head.size()) return std::nullopt;
  const int32_t size = le::GetInt32(head.data() + *afterFileName);
  return PublishedSignature::FileRange{*afterFileName + le::kInt32Size,
                                       static_cast<uint64_t>(std::max(size, 0))};
}

void CRequestECDFileThread::Install(ByteSource& package, size_t size, bool clientCode) {
  if (clientCode) {
    WriteFileFrom(package, size,
                  ProgramPaths(m_state.ProgramDir, m_state.ShortName).ClientCodeFile());
    return;
  }
  UnscramblingSource plain(package, size);
  m_directory.Clear();
  m_directory.ExtractPackage(plain, m_state.ProgramDir);
}

}  // namespace vrh
