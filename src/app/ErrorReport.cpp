/*
 * Builds the error report offered to the player: the settings file's lines, then the start of the
 * error log, each log line cut to a byte limit. CheckErrorLog offers it only once the log reaches
 * kErrorLogOfferBytes; SaveErrorReport first writes a copy under the log directory and puts into
 * the report whether that copy could be saved.
 */
#include "app/ErrorReport.h"

#include <cerrno>
#include <filesystem>
#include <span>
#include <system_error>

#include "app/LauncherDialogs.h"
#include "core/FileHandle.h"
#include "core/ProgramPaths.h"
#include "core/TextLines.h"

namespace vrh {
namespace {

// Cuts line to kReportLineBytes, backing off over UTF-8 continuation bytes so that no character
// is split.
std::string CutLine(std::string line) {
  if (line.size() <= kReportLineBytes) return line;
  size_t end = kReportLineBytes;
  while (end > 0 && (static_cast<unsigned char>(line[end]) & 0xC0) == 0x80) --end;
  line.resize(end);
  return line;
}

// The first kReportLogLines lines of the log (a line feed ends a line, a CR before it is
// dropped), each ending with a line feed; empty without a log.
std::string LogLines(const std::filesystem::path& log) {
  const UniqueFile file = OpenFile(log, "rb");
  if (!file) return {};
  std::string text;
  std::string line;
  size_t lines = 0;
  int c = 0;
  while (lines < kReportLogLines && (c = std::fgetc(file.get())) != EOF) {
    if (c != '\n') {
      // Keeps at most kReportLineBytes + 1 bytes, one past the cut, which is enough for CutLine to
      // see whether the cut falls inside a character.
      if (line.size() <= kReportLineBytes) line.push_back(static_cast<char>(c));
      continue;
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    text += CutLine(std::move(line)) + "\n";
    line.clear();
    ++lines;
  }
  // A last line without a line feed still counts when the limit has room for it.
  if (lines < kReportLogLines && !line.empty()) text += CutLine(std::move(line)) + "\n";
  return text;
}

std::string JoinLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

}  // namespace

void CheckErrorLog(const ProgramPaths& paths, LauncherDialogs& dialogs) {
  const std::filesystem::path log = paths.ErrorLog();
  if (!std::filesystem::exists(log)) return;
  const UniqueFile file = OpenFile(log, "rb");
  // A log that exists but cannot be opened is thrown to the caller, whereas LogLines treats it as
  // no log.
  if (!file) throw std::system_error(errno, std::generic_category(), "cannot open " + log.string());
  if (std::filesystem::file_size(log) >= kErrorLogOfferBytes) {
    dialogs.ShowErrorReport(SaveErrorReport(paths, ErrorReportText(paths)));
  }
}

OfferedReport SaveErrorReport(const ProgramPaths& paths, std::string text) {
  OfferedReport report{.text = std::move(text), .copyLine = {}};
  try {
    std::filesystem::create_directories(paths.LogDir());
    const std::filesystem::path copy = paths.LogDir() / kReportCopyName;
    WriteFileAtomically(copy, std::span(reinterpret_cast<const uint8_t*>(report.text.data()),
                                        report.text.size()));
    report.copyLine = "A copy of this report is saved as " + copy.string();
  } catch (const std::exception& error) {
    // A failure to create the directory or write the copy is described in the report instead of
    // stopping the offer.
    report.copyLine = std::string("No copy of this report could be saved: ") + error.what();
  }
  return report;
}

std::string ErrorReportText(const ProgramPaths& paths) {
  std::string text;
  try {
    // Both exists and the read can throw; std::filesystem::filesystem_error derives from
    // std::system_error, so either is caught below.
    if (std::filesystem::exists(paths.SettingsFile())) text = SettingsFileText(paths) + "\n";
  } catch (const std::system_error&) {
    // A settings file that cannot be read is left out, as a missing one is.
  }
  return text + LogLines(paths.ErrorLog());
}

std::string SettingsFileText(const ProgramPaths& paths) {
  const std::vector<uint8_t> bytes = ReadWholeFile(paths.SettingsFile());
  return JoinLines(SplitLines(std::string(bytes.begin(), bytes.end())));
}

void SendSettingsReport(const ProgramPaths& paths, MessageSink& messages,
                        const std::function<void(const std::string& text)>& showReport) {
  std::string text;
  try {
    text = SettingsFileText(paths);
  } catch (const std::system_error& error) {
    // On failure only the error text is shown, and showReport is never called.
    messages.ShowMessage(error.what());
    return;
  }
  showReport(text);
}

std::string ErrorReportMailto(const std::string& mailbox) {
  return "mailto:" + mailbox +
         "?subject=Error Log&body=Click here and press <control><v>.  Also post comments about "
         "error if you know what caused it. \n";
}

}  // namespace vrh
