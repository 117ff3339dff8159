#include "net/CRequestECDFileThread.h"

#include <cstdint>

#include "core/Errors.h"
#include "core/PendingFile.h"
#include "core/ProgramPaths.h"
#include "core/UnscramblingSource.h"
#include "core/UpdateProtocol.h"

namespace vrh {

void CRequestECDFileThread::Execute() {
  resetProgress();
  if (UseUpdateServer) {
    FetchFromUpdateServer();
  } else {
    FetchOverHttp();
  }
}

void CRequestECDFileThread::FetchOverHttp() {
  const std::string url =
      m_state.WebBaseUrl + m_state.RequestName + std::to_string(m_state.RequestVersion) + ".ecd";
  BodyBuffer body = HttpFetch(url, transferOptions(this));
  const bool clientCode = m_state.RequestName.ends_with('c');
  Install(body, static_cast<size_t>(body.Size()), clientCode);
}

void CRequestECDFileThread::FetchFromUpdateServer() {
  CStream request = protocol::BeginFrame(protocol::kFetchPackage);
  request.WriteString(m_state.RequestName);
  request.WriteInt(m_state.RequestVersion);
  protocol::FinishFrame(request);
  BodyBuffer body = Exchange(request, this);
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
  Install(body, static_cast<size_t>(size), clientCode);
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
