/*
 * Checks CheckJavaVersion against fake runtimes. A shell script on the search path prints a chosen
 * report to error output. Each test then looks at the answer, the report left under
 * JAVA_VERSION/VERSION in the settings file and the messages sent to a recording sink. The last
 * test runs the machine's real runtime instead.
 */
#include "app/JavaVersion.h"

#include <gtest/gtest.h>

#include "platform/RecordingSink.h"
#include "platform/TestPrograms.h"

namespace vrh {
namespace {

using test::RecordingSink;
using test::ScopedPath;
using test::TempDir;
using test::WriteScript;

class CheckJavaVersionTest : public testing::Test {
 protected:
  // A fake runtime whose report (on error output, as real runtimes write it) is report.
  void InstallJava(const std::string& report) {
    // The report sits in a file of its own that the script only copies, so quotes and line ends in
    // it need no shell escaping; any argument other than -version makes the script exit with
    // status 2.
    test::WriteFile(bin / "report.txt", report);
    WriteScript(bin / "java", "[ \"$1\" = -version ] || exit 2\ncat '" +
                                  (bin / "report.txt").string() + "' >&2\n");
  }
  // The value as the settings file holds it (reading it back would trim the final blank).
  std::string Stored() const {
    const std::string file = test::ReadFile(settings.Path());
    // The leading line break keeps keys such as MAJOR_VERSION from matching. The value runs to the
    // first CR or LF, and "<missing>" means no such key.
    const size_t start = file.find("\nVERSION=");
    if (start == std::string::npos) return "<missing>";
    const size_t value = start + std::string_view("\nVERSION=").size();
    return file.substr(value, file.find_first_of("\r\n", value) - value);
  }

  // Members are built in declaration order, so bin exists before path is built from it, and
  // program before settings.
  TempDir bin;
  TempDir program;
  ScopedPath path{bin.path().string()};
  Settings settings{program / "vrh.cfg"};
  RecordingSink sink;
};

TEST_F(CheckJavaVersionTest, ComparesTheQuotedVersionByItsMajorNumber) {
  // 1.N versions are judged by N (1.3 rejected, 1.4 and 1.10 accepted), others by their first
  // number (3 rejected, 9 and up accepted); empty, non-numeric and too-large text is rejected.
  const std::pair<const char*, bool> cases[] = {
      {"1.0.2", false}, {"1.1.8", false},   {"1.2.2", false},       {"1.3.1_20", false},
      {"1.4.0", true},  {"1.4.2_19", true}, {"1.5.0", true},        {"1.8.0_392", true},
      {"9", true},      {"11.0.2", true},   {"17.0.15", true},      {"21.0.1", true},
      {"1.10.0", true}, {"", false},        {"abc", false},         {"1.x", false},
      {"1", false},     {"3.0", false},     {"99999999999", false},
  };
  for (const auto& [version, supported] : cases) {
    InstallJava(std::string("openjdk version \"") + version + "\" 2019-01-15\n");
    EXPECT_EQ(CheckJavaVersion(settings, sink, {}), supported) << version;
  }
  // A rejected version is not an error, so nothing reaches the sink.
  EXPECT_TRUE(sink.messages.empty());
}

TEST_F(CheckJavaVersionTest, StoresTheReportOnOneLineWithATagAfterEveryLine) {
  InstallJava(
      "java version \"1.4.2\"\r\nJava(TM) 2 Runtime Environment\nJava HotSpot(TM) Client VM\n");
  EXPECT_TRUE(CheckJavaVersion(settings, sink, {}));
  // CRLF and LF both become " <BR> ", and the last line gets one too.
  EXPECT_EQ(Stored(),
            "java version \"1.4.2\" <BR> Java(TM) 2 Runtime Environment <BR> Java HotSpot(TM) "
            "Client VM <BR> ");
}

TEST_F(CheckJavaVersionTest, ReportsWithoutTwoQuotesAreRejectedButStored) {
  const std::pair<const char*, const char*> cases[] = {
      {"openjdk version 17.0.15\n", "openjdk version 17.0.15 <BR> "},
      {"openjdk version \"17.0.15\n", "openjdk version \"17.0.15 <BR> "},
      {"", ""},
  };
  for (const auto& [report, stored] : cases) {
    InstallJava(report);
    // Without a pair of quotes no version is read, yet the raw report is still stored, empty for
    // an empty report.
    EXPECT_FALSE(CheckJavaVersion(settings, sink, {})) << report;
    EXPECT_EQ(Stored(), stored);
  }
}

TEST_F(CheckJavaVersionTest, MissingRuntimeStoresAnEmptyReportAndSaysWhy) {
  InstallJava("java version \"1.4.2\"\n");
  settings.WriteText("JAVA_VERSION", "VERSION", "old report");
  std::filesystem::remove(bin / "java");
  // With the script gone the command cannot run, so the earlier value is replaced by an empty one
  // and the sink gets one message.
  EXPECT_FALSE(CheckJavaVersion(settings, sink, {}));
  EXPECT_EQ(Stored(), "");
  EXPECT_EQ(sink.messages, std::vector<std::string>{"Error executing command line"});
}

TEST_F(CheckJavaVersionTest, SettingsThatCannotBeWrittenAnswerFalse) {
  InstallJava("java version \"1.4.2\"\n");
  Settings unwritable{program / "missing-dir" / "vrh.cfg"};
  // An accepted version still answers false when the settings cannot be written.
  EXPECT_FALSE(CheckJavaVersion(unwritable, sink, {}));
}

TEST(CheckJavaVersionRealRuntime, AcceptsTheInstalledJava) {
  // The machine's own runtime, found on the real PATH (scripts/setup installs one).
  const TempDir program;
  Settings settings{program / "vrh.cfg"};
  StderrMessageSink sink;
  EXPECT_TRUE(CheckJavaVersion(settings, sink, {}));
  const std::string stored = settings.ReadText("JAVA_VERSION", "VERSION", "");
  // Only the shape is checked, since the installed version text differs between machines.
  EXPECT_NE(stored.find("version \""), std::string::npos) << stored;
  EXPECT_NE(stored.find(" <BR> "), std::string::npos) << stored;
}

}  // namespace
}  // namespace vrh
