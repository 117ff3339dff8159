#include "app/ErrorReport.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "app/LauncherDialogs.h"
#include "core/FileHandle.h"
#include "core/ProgramPaths.h"

namespace vrh {

void CheckErrorLog(const ProgramPaths& paths, LauncherDialogs& dialogs) {
  const std::filesystem::path log = paths.ErrorLog();
  if (!std::filesystem::exists(log)) return;
  const UniqueFile file = OpenFile(log, "rb");
  if (!file) throw std::system_error(errno, std::generic_category(), "cannot open " + log.string());
  if (std::filesystem::file_size(log) >= kErrorLogOfferBytes) dialogs.ShowErrorReport();
}

}  // namespace vrh
