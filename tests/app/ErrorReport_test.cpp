/*
 * Tests the error report. CheckErrorLog offers a report only when the error log below the program
 * directory is large enough. ErrorReportText joins the settings file and the start of the log.
 * SaveErrorReport keeps a copy in the log folder, and SendSettingsReport shows the settings alone.
 * Each case builds its own temporary program directory and checks the returned text or the
 * FakeView's calls and reports.
 */
#include "app/ErrorReport.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/FakeView.h"
#include "app/Launcher.h"
#include "core/ProgramPaths.h"
#include "support/TempDir.h"

namespace vrh {
namespace {

TEST(CheckErrorLogTest, OffersALogOfAHundredBytesOrMore) {
  struct Case {
    const char* name;             // below the program directory
    std::optional<size_t> bytes;  // none: no log
    bool offered;
  };
  // The limit is 100 bytes: 99 bytes is not offered and 100 is; the all-caps path shows the log is
  // found whatever the case of its name.
  const Case cases[] = {
      {"Log/betaErrorLog.out", std::nullopt, false},
      {"Log/betaErrorLog.out", 99, false},
      {"Log/betaErrorLog.out", 100, true},
      {"LOG/BETAERRORLOG.OUT", 5000, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.bytes.value_or(0)));
    test::TempDir dir;
    std::filesystem::create_directories((dir / c.name).parent_path());
    // The log holds only newline bytes, so its size is exactly the case's count.
    if (c.bytes) test::WriteFile(dir / c.name, std::string(*c.bytes, '\n'));
    test::FakeView view;
    CheckErrorLog(ProgramPaths(dir.path()), view);
    EXPECT_EQ(view.calls,
              c.offered ? std::vector<std::string>{"ShowErrorReport"} : std::vector<std::string>{});
  }
}

// The launcher's own start-up writes the settings file before the report is offered, so even a
// first start's report holds it; and the report is kept in the log folder, where it outlives the
// clipboard.
TEST(CheckErrorLogTest, OffersTheFilesAsTheyAreAndKeepsACopy) {
  test::TempDir dir;
  test::WriteFile(dir / "Log/betaErrorLog.out", std::string(100, 'x'));
  test::FakeView view;
  LauncherState state(dir.path(), Deployment{});
  const Launcher launcher(state, view);
  CheckErrorLog(launcher.Paths(), view);

  ASSERT_EQ(view.reports.size(), 1u);
  const OfferedReport& report = view.reports.front();
  // The offered text equals ErrorReportText on the same paths, so the offer carries the files as
  // they are.
  EXPECT_EQ(report.text, ErrorReportText(launcher.Paths()));
  // The [EXE_VERSION] section in the report comes from the settings the launcher wrote at
  // start-up.
  EXPECT_NE(report.text.find("[EXE_VERSION]"), std::string::npos);
  const std::filesystem::path copy = dir / "Log" / std::string(kReportCopyName);
  // The saved copy holds exactly the offered text.
  EXPECT_EQ(test::ReadFile(copy), report.text);
  EXPECT_EQ(report.copyLine, "A copy of this report is saved as " + copy.string());
}

// No copy withholds nothing: the report is offered and the player learns why there is none.
TEST(SaveErrorReportTest, ACopyThatCannotBeWrittenIsSaidAndTheReportKept) {
  test::TempDir dir;
  // A plain file named Log sits where the folder belongs, so writing the copy fails.
  test::WriteFile(dir / "Log", "a file where the log folder belongs");
  const OfferedReport report = SaveErrorReport(ProgramPaths(dir.path()), "the report");
  EXPECT_EQ(report.text, "the report");
  EXPECT_TRUE(report.copyLine.starts_with("No copy of this report could be saved: "))
      << report.copyLine;
  // The line has to go on past the prefix, so it carries the reason the write failed.
  EXPECT_GT(report.copyLine.size(), std::string("No copy of this report could be saved: ").size());
}

TEST(ErrorReportTextTest, SettingsAnEmptyLineAndTheStartOfTheLog) {
  std::string longLog;
  for (int line = 1; line <= 150; ++line) longLog += "line " + std::to_string(line) + "\n";
  // The report keeps only the first 102 lines of a 150-line log.
  std::string first102;
  for (int line = 1; line <= 102; ++line) first102 += "line " + std::to_string(line) + "\n";
  // 1022 ASCII bytes, then a two-byte character that would straddle the limit.
  const std::string wide = std::string(1022, 'a') + "\xC3\xA9" + std::string(1976, 'b');
  struct Case {
    const char* name;
    std::optional<std::string> settings;
    std::optional<std::string> log;
    std::string report;
  };
  // Line endings become \n, settings come first and then an empty line, and a log without a final
  // newline gets one; a 3000-character line is cut to 1023 bytes, and a two-byte character that
  // would cross the limit is dropped whole, leaving 1022 bytes.
  const Case cases[] = {
      {"neither", std::nullopt, std::nullopt, ""},
      {"no log", "[A]\r\nK=V\r\n", std::nullopt, "[A]\nK=V\n\n"},
      {"no settings", std::nullopt, "one\r\ntwo", "one\ntwo\n"},
      {"150 lines", "[A]\n", longLog, "[A]\n\n" + first102},
      {"3000 characters", std::nullopt, std::string(3000, 'x') + "\nnext\n",
       std::string(1023, 'x') + "\nnext\n"},
      {"a character at the limit", std::nullopt, wide, std::string(1022, 'a') + "\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    std::filesystem::create_directories(dir / "Log");
    // vrh.cfg is the settings file and Log/betaErrorLog.out the log, where ProgramPaths looks for
    // them in this directory.
    if (c.settings) test::WriteFile(dir / "vrh.cfg", *c.settings);
    if (c.log) test::WriteFile(dir / "Log/betaErrorLog.out", *c.log);
    EXPECT_EQ(ErrorReportText(ProgramPaths(dir.path())), c.report);
  }
}

TEST(ErrorReportTextTest, TheSettingsFileAloneNeedsTheFile) {
  test::TempDir dir;
  // With no settings file the read throws std::system_error, whereas ErrorReportText gives empty
  // text in the same case.
  EXPECT_THROW(SettingsFileText(ProgramPaths(dir.path())), std::system_error);
}

// The updater-error dialog's Send: the report on the settings file, or a message and no report.
TEST(SendSettingsReportTest, ShowsTheSettingsOrSaysWhyNot) {
  test::TempDir dir;
  const ProgramPaths paths(dir.path());
  test::FakeView view;
  std::vector<std::string> reports;
  const auto show = [&reports](const std::string& text) { reports.push_back(text); };

  // Without vrh.cfg nothing is shown, and the one message names the settings file's path.
  SendSettingsReport(paths, view, show);
  EXPECT_TRUE(reports.empty());
  ASSERT_EQ(view.calls.size(), 1u);
  EXPECT_NE(view.calls[0].find(paths.SettingsFile().string()), std::string::npos) << view.calls[0];

  test::WriteFile(dir / "vrh.cfg", "[AUI]\r\nCAN_PING=TRUE\r\n");
  // Once the file exists, its text is shown with \r\n turned into \n, and no further message is
  // added.
  SendSettingsReport(paths, view, show);
  EXPECT_EQ(reports, std::vector<std::string>{"[AUI]\nCAN_PING=TRUE\n"});
  EXPECT_EQ(view.calls.size(), 1u);
}

}  // namespace
}  // namespace vrh
