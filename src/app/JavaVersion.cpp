/*
 * Runs the Java version command and stores its report on one settings line. It accepts the version
 * between the report's first two quotes when its major number is at least 4, reading "1.x" as
 * major x.
 */
#include "app/JavaVersion.h"

#include <charconv>
#include <exception>
#include <optional>

#include "app/SettingsKeys.h"
#include "platform/ExecuteCommandLine.h"

namespace vrh {
namespace {

constexpr int kOldestSupportedMajor = 4;
constexpr std::string_view kOldNumberingPrefix = "1.";

std::optional<int> LeadingNumber(std::string_view text) {
  int value = 0;
  const auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // At least one digit must lead; text after the number, such as ".2_01", is ignored. A number too
  // large for int is an error and gives nothing.
  if (error != std::errc() || stop == text.data()) return std::nullopt;
  return value;
}

// The text between the first two double quotes.
std::optional<std::string_view> QuotedVersion(std::string_view report) {
  const size_t open = report.find('"');
  if (open == std::string_view::npos) return std::nullopt;
  const size_t close = report.find('"', open + 1);
  if (close == std::string_view::npos) return std::nullopt;
  // Example: a report holding "1.4.2" in quotes gives 1.4.2; a quote that is never closed gives
  // nothing.
  return report.substr(open + 1, close - open - 1);
}

std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
  // The next search starts after the inserted text, so a replacement that itself contains from is
  // not replaced again.
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

}  // namespace

bool CheckJavaVersion(Settings& settings, MessageSink& sink, const CommandWait& wait) {
  try {
    std::vector<std::string> lines;
    const bool answered = ExecuteCommandLine(kJavaVersionCommand, lines, sink, wait);
    const std::string report = JavaReportForSettings(lines);
    settings.WriteText(keys::kJavaVersion, report);
    const std::optional<std::string_view> version = QuotedVersion(report);
    // The report is stored before this test, so a runtime that timed out or is too old is still
    // recorded.
    return answered && version && IsSupportedJavaVersion(*version);
  } catch (const std::exception&) {
    return false;
  }
}

std::string JavaReportForSettings(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return ReplaceAll(std::move(text), "\r\n", " <BR> ");
}

bool IsSupportedJavaVersion(std::string_view versionText) {
  // Examples: "1.4.2" becomes "4.2", major 4, accepted; "1.3.1" gives 3 and is refused; "11.0.2"
  // gives 11.
  if (versionText.starts_with(kOldNumberingPrefix)) {
    versionText.remove_prefix(kOldNumberingPrefix.size());
  }
  const std::optional<int> major = LeadingNumber(versionText);
  return major && *major >= kOldestSupportedMajor;
}

}  // namespace vrh
