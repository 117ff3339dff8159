#include "net/CGetCurrentFileVersion.h"

#include <tuple>

#include "core/ProgramPaths.h"
#include "core/UpdateProtocol.h"
#include "net/Replies.h"

namespace vrh {

bool IsNewerVersion(const FileVersion& server, const FileVersion& local) {
  return std::tie(server.major, server.minor, server.release, server.build) >
         std::tie(local.major, local.minor, local.release, local.build);
}

void CGetCurrentFileVersion::Execute() {
  CStream request = protocol::BeginFrame(protocol::kLauncherVersion);
  request.WriteString(m_state.ShortName + ".exe");
  protocol::FinishFrame(request);
  BodyBuffer body = Exchange(request);
  const FileVersion server = reply::ReadLauncherVersion(body);
  const FileVersion local =
      GetFileInformation(ProgramPaths(m_state.ProgramDir, m_state.ShortName).LauncherExe());
  if (IsNewerVersion(server, local)) m_state.NewLauncherAvailable = true;
}

}  // namespace vrh
