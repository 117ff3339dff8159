#include "net/CDownloadWebFileThread.h"

#include <cstddef>

#include "core/FileNames.h"
#include "core/PendingFile.h"
#include "core/ProgramPaths.h"
#include "core/UpdateProtocol.h"
#include "net/FrameExchange.h"

namespace vrh {

void CDownloadWebFileThread::Execute() {
  resetProgress();
  if (UseUpdateServer) {
    FetchFromUpdateServer();
  } else {
    FetchOverHttp();
  }
}

std::filesystem::path CDownloadWebFileThread::DefaultTarget() const {
  return ProgramPaths(m_state.ProgramDir, m_state.ShortName)
      .Resolve(ToUpperAscii(m_state.ShortName));
}

void CDownloadWebFileThread::FetchOverHttp() {
  const std::filesystem::path target = EqualsNoCase(FileName, m_state.ShortName + ".exe")
                                           ? DefaultTarget()
                                           : std::filesystem::path(FileName);
  TransferOptions options = transferOptions(this);
  options.spillDir = target.parent_path();
  BodyBuffer body =
      HttpFetch(m_state.WebBaseUrl + ToUpperAscii(m_state.ShortName) + ".exe", options);
  WriteFileFrom(body, static_cast<size_t>(body.Size()), target);
}

void CDownloadWebFileThread::FetchFromUpdateServer() {
  CStream request = protocol::BeginFrame(protocol::kFetchLauncher);
  request.WriteString(m_state.ShortName + ".exe");
  protocol::FinishFrame(request);
  BodyBuffer body = ExchangeWithUpdateServer(m_state.UpdateHost, m_state.UpdatePort, request,
                                             transferOptions(this));
  WriteFileFrom(body, static_cast<size_t>(body.Size()), DefaultTarget());
}

}  // namespace vrh
