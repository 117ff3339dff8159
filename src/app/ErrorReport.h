#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace vrh {

class LauncherDialogs;
class ProgramPaths;

// An error log at least this long is offered to the player for sending.
inline constexpr uintmax_t kErrorLogOfferBytes = 100;
// The report shows at most this many lines of the log, each at most kReportLineBytes long.
inline constexpr size_t kReportLogLines = 102;
inline constexpr size_t kReportLineBytes = 1023;

// Offers the error-report window when the game client's error log (Log/betaErrorLog.out, found
// without regard to letter case) holds at least kErrorLogOfferBytes. A log that exists but cannot
// be opened throws std::system_error naming it, which the window shows as any error of its
// handlers.
void CheckErrorLog(const ProgramPaths& paths, LauncherDialogs& dialogs);

// The report the error-report window offers: the settings file's lines, an empty line, then the
// first kReportLogLines lines of the error log. A missing or unreadable file leaves its part out
// (no settings file: no empty line either). A log line longer than kReportLineBytes keeps its
// first bytes up to that limit, never splitting a UTF-8 character, and loses the rest: it stays
// one line, so the line limit counts the log's own lines. Every line ends with "\n".
std::string ErrorReportText(const ProgramPaths& paths);

// The settings file's lines, each ending with "\n", as the updater-error dialog hands them to
// the error-report window; std::system_error naming the file when it cannot be read.
std::string SettingsFileText(const ProgramPaths& paths);

// The address that opens the player's mail program on a report to mailbox. It is passed on as it
// stands: blanks and angle brackets are not percent-encoded.
std::string ErrorReportMailto(const std::string& mailbox);

}  // namespace vrh
