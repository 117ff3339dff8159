/*
 * Asks the update server with command 3 for the version of its launcher, named ShortName + ".exe",
 * keeps that version, and sets m_newer by comparing it with the installed launcher file's version.
 */
#include "net/CGetCurrentFileVersion.h"

#include "core/ProgramPaths.h"
#include "core/UpdateProtocol.h"
#include "net/Replies.h"

namespace vrh {

void CGetCurrentFileVersion::Execute() {
  CStream request = protocol::BeginFrame(protocol::kLauncherVersion);
  request.WriteString(m_state.ShortName + ".exe");
  protocol::FinishFrame(request);
  BodyBuffer body = Exchange(request);
  m_latest = reply::ReadLauncherVersion(body);
  const FileVersion local =
      GetFileInformation(ProgramPaths(m_state.ProgramDir, m_state.ShortName).LauncherExe());
  m_newer = IsNewerVersion(m_latest, local);
}

}  // namespace vrh
