/*
 * Downloads the launcher program, either over HTTP or from the update server, and writes it only
 * after its signature and version pass. Both paths fetch the published signature first and set
 * Watch on the options the body's fetch uses. They then check the whole body against the
 * signature, check its version, and write it to a target. Execute runs the chosen path inside
 * FetchWithItsSignature, resetting progress first.
 */
#include "net/CDownloadWebFileThread.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "core/Errors.h"
#include "core/FileNames.h"
#include "core/PendingFile.h"
#include "core/ProgramPaths.h"
#include "core/UpdateProtocol.h"
#include "net/PublishedSignature.h"
#include "platform/StrToInt.h"

namespace vrh {

void CDownloadWebFileThread::Execute() {
  FetchWithItsSignature([this] {
    ResetProgress();
    if (m_request.source == DownloadSource::kUpdateServer) {
      FetchFromUpdateServer();
    } else {
      FetchOverHttp();
    }
  });
}

std::filesystem::path CDownloadWebFileThread::DefaultTarget() const {
  // The default place is the upper-case short name, resolved by ProgramPaths from the program
  // directory.
  return ProgramPaths(m_state.ProgramDir, m_state.ShortName)
      .Resolve(ToUpperAscii(m_state.ShortName));
}

std::string CDownloadWebFileThread::PublishedName() const {
  return ToUpperAscii(m_state.ShortName) + ".exe";
}

void CDownloadWebFileThread::CheckVersion(BodyBuffer& body, size_t size) const {
  // Copies size bytes of the program from the current offset, then rewinds to that offset, so the
  // write that follows still starts at the program's first byte.
  const int64_t start = body.Offset();
  std::vector<uint8_t> program;
  program.reserve(size);
  body.ForEachView(size, [&program](std::span<const uint8_t> view) {
    program.insert(program.end(), view.begin(), view.end());
  });
  body.Rewind(start);
  FileVersion downloaded;
  try {
    // A malformed version block becomes a refusal, so nothing is written.
    downloaded = FileVersionOf(program);
  } catch (const ConvertError& error) {
    throw RefusedFileError(PublishedName() + " carries a malformed file version: " + error.what());
  }
  const FileVersion& announced = m_request.announced;
  // A download older than the announced version is refused, for example announced 2.1 and
  // downloaded 2.0; an equal version passes this test.
  if (IsNewerVersion(announced, downloaded)) {
    throw RefusedFileError(PublishedName() + " is version " + downloaded.ToString() +
                           ", older than the version " + announced.ToString() +
                           " the update server announced");
  }
  const FileVersion running =
      GetFileInformation(ProgramPaths(m_state.ProgramDir, m_state.ShortName).LauncherExe());
  // The download must also be newer than the installed launcher, so a download of the same version
  // is refused.
  if (!IsNewerVersion(downloaded, running)) {
    throw RefusedFileError(PublishedName() + " is version " + downloaded.ToString() +
                           ", not newer than the installed launcher's " + running.ToString());
  }
}

void CDownloadWebFileThread::FetchOverHttp() {
  // A file name equal to the short name plus .exe, compared without case, goes to the default
  // target; any other name is used as given.
  const std::filesystem::path target = EqualsNoCase(m_request.fileName, m_state.ShortName + ".exe")
                                           ? DefaultTarget()
                                           : std::filesystem::path(m_request.fileName);
  TransferOptions options = MakeTransferOptions(this);
  // The body spills into the target's directory, so a large body stays on the same file system as
  // the target.
  options.spillDir = target.parent_path();
  const std::string url = m_state.WebBaseUrl + PublishedName();
  PublishedSignature signature(m_state.deployment.publicKeys, PublishedName());
  signature.FetchOverHttp(url, options);
  signature.Watch(options);
  BodyBuffer body = HttpFetch(url, options);
  // The whole body is the program, so its size is the program's size.
  const auto size = static_cast<size_t>(body.Size());
  signature.Check(body, size);
  CheckVersion(body, size);
  WriteFileFrom(body, size, target);
}

void CDownloadWebFileThread::FetchFromUpdateServer() {
  // A framed request that names the program, for the update server's launcher fetch.
  CStream request = protocol::BeginFrame(protocol::kFetchLauncher);
  request.WriteString(m_state.ShortName + ".exe");
  protocol::FinishFrame(request);
  PublishedSignature signature(m_state.deployment.publicKeys, PublishedName());
  TransferOptions options = MakeTransferOptions(this);
  FetchSignature(signature, options);
  signature.Watch(options);
  BodyBuffer body = Exchange(request, options);
  const auto size = static_cast<size_t>(body.Size());
  signature.Check(body, size);
  CheckVersion(body, size);
  // Unlike the HTTP path, this one always writes to the default target.
  WriteFileFrom(body, size, DefaultTarget());
}

}  // namespace vrh
