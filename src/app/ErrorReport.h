#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/MessageSink.h"

namespace vrh {

class LauncherDialogs;
class ProgramPaths;

// An error log at least this long is offered to the player for sending.
inline constexpr uintmax_t kErrorLogOfferBytes = 100;
// The report shows at most this many lines of the log, each at most kReportLineBytes long.
inline constexpr size_t kReportLogLines = 102;
inline constexpr size_t kReportLineBytes = 1023;

// The copy of an offered report in the log folder. The report reaches the mail program through
// the clipboard, which goes with the launcher where no clipboard manager keeps it.
inline constexpr std::string_view kReportCopyName = "ErrorReport.txt";

// A report as the error-report window offers it.
struct OfferedReport {
  std::string text;
  // For the player: where the copy of the text lies, or why there is none.
  std::string copyLine;
};

// Offers the error-report window, with ErrorReportText as it is now and its copy saved
// (SaveErrorReport), when the game client's error log (Log/betaErrorLog.out, found without
// regard to letter case) holds at least kErrorLogOfferBytes. A log that exists but cannot be
// opened throws std::system_error naming it, which the window shows as any error of its handlers.
void CheckErrorLog(const ProgramPaths& paths, LauncherDialogs& dialogs);

// Writes text as the report's copy, kReportCopyName in the log folder (created when missing),
// replacing an earlier one. A copy that cannot be written withholds nothing: the report is
// offered all the same and its copy line says why there is no copy.
OfferedReport SaveErrorReport(const ProgramPaths& paths, std::string text);

// The report the error-report window offers: the settings file's lines, an empty line, then the
// first kReportLogLines lines of the error log. A missing or unreadable file leaves its part out
// (no settings file: no empty line either). A log line longer than kReportLineBytes keeps its
// first bytes up to that limit, never splitting a UTF-8 character, and loses the rest: it stays
// one line, so the line limit counts the log's own lines. Every line ends with "\n".
std::string ErrorReportText(const ProgramPaths& paths);

// The settings file's lines, each ending with "\n", as the updater-error dialog hands them to
// the error-report window; std::system_error naming the file when it cannot be read.
std::string SettingsFileText(const ProgramPaths& paths);

// "Send This Error To the Developers" in the updater-error dialog: showReport gets the settings
// file's text as it is now; a file that cannot be read is said through messages, and the report
// window stays closed.
void SendSettingsReport(const ProgramPaths& paths, MessageSink& messages,
                        const std::function<void(const std::string& text)>& showReport);

// The address that opens the player's mail program on a report to mailbox. It is passed on as it
// stands: blanks and angle brackets are not percent-encoded.
std::string ErrorReportMailto(const std::string& mailbox);

}  // namespace vrh
