#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "core/Settings.h"
#include "platform/CommandWait.h"
#include "platform/MessageSink.h"

namespace vrh {

// The Java runtime's own version report, run through ExecuteCommandLine.
inline constexpr std::string_view kJavaVersionCommand = "java -version";

// How long the launcher lets the Java runtime answer kJavaVersionCommand; a cold start on a slow
// machine takes a few seconds.
inline constexpr std::chrono::milliseconds kJavaVersionTimeLimit{15000};

// Runs kJavaVersionCommand through ExecuteCommandLine, waiting as wait says, stores its report
// under JAVA_VERSION/VERSION of settings (every call, an empty report too) and answers whether
// the version text (between the report's first two double quotes) names Java 1.4 or newer. A
// runner failure goes to sink; any failure, including one to write settings, answers false. A
// runtime stopped at the time limit is not trusted whatever it wrote: the answer is false, and
// what it wrote by then is stored.
bool CheckJavaVersion(Settings& settings, MessageSink& sink, const CommandWait& wait);

// The stored form of a report: each line followed by CR LF, then every CR LF replaced by
// " <BR> ", so that the value fits on one line of the settings file.
std::string JavaReportForSettings(const std::vector<std::string>& lines);

// Whether a version text names Java 1.4 or newer. "1.x..." is major version x (the old
// numbering), any other text has its leading number as the major version (9, 11.0.2, 21.0.1);
// a text without that number is not accepted.
bool IsSupportedJavaVersion(std::string_view versionText);

}  // namespace vrh
