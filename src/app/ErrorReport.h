#pragma once

#include <cstdint>

namespace vrh {

class LauncherDialogs;
class ProgramPaths;

// An error log at least this long is offered to the player for sending.
inline constexpr uintmax_t kErrorLogOfferBytes = 100;

// Offers the error-report window when the game client's error log (Log/betaErrorLog.out, found
// without regard to letter case) holds at least kErrorLogOfferBytes. A log that exists but cannot
// be opened throws std::system_error naming it, which the window shows as any error of its
// handlers.
void CheckErrorLog(const ProgramPaths& paths, LauncherDialogs& dialogs);

}  // namespace vrh
