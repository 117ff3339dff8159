#pragma once

#include <functional>

#include "core/ErrorStatus.h"
#include "net/CRequestECDFileThread.h"
#include "net/FetchFields.h"

namespace vrh {

class Launcher;

// One download as every download goes: from the web server first, then once more from the
// update server.
struct TwoSourceDownload {
  // Runs once AUI/LAST_DOWNLOAD names the web server, before its attempt.
  std::function<void()> beforeFirst;
  // One attempt; true when it succeeded.
  std::function<bool(DownloadSource source)> attempt;
  // Whether the display's source line names the update server for the second attempt.
  bool showUpdateSource = true;
  // The step's ErrorStatus when both attempts fail.
  ErrorStatus failure = ErrorStatus::esNoError;
};

// Records the source in AUI/LAST_DOWNLOAD before each attempt; clears UpdateFailed before the
// second attempt. When both failed, sets ErrorStatus to the step's failure before recording
// "COULD_NOT_DOWNLOAD": the status holds even when the disk that failed refuses the record too.
// True when an attempt succeeded.
bool DownloadFromBothSources(Launcher& launcher, const TwoSourceDownload& download);

// Fetches one package with its progress in the download panel, then records the worker's outcome
// (and a failure to store the package) in the launcher's state. True when it was installed.
bool FetchPackage(Launcher& launcher, PackageRequest request,
                  FileSelection onlyFiles = std::nullopt);

}  // namespace vrh
