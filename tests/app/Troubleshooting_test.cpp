/*
 * Tests the troubleshooting window's logic in three groups. The two delete steps run against real
 * files in a temporary directory. Each TroubleStep runs through PressStep, with the test fixture
 * itself acting as the TroubleshootingView and recording every call as a string. The tab layout is
 * built from the test deployment. Expected messages hold a {} placeholder, which each case
 * replaces with the full path before comparing.
 */
#include "app/Troubleshooting.h"

#include <gtest/gtest.h>

#include "app/LauncherFixture.h"
#include "core/ProgramPaths.h"
#include "platform/TestPrograms.h"
#include "support/TempDir.h"

namespace vrh {
namespace {

// A non-empty directory under the file's name stands for a file that cannot be removed.
enum class File { kPresent, kAbsent, kUnremovable };

// kAbsent writes nothing. kUnremovable writes a file inside path, so path becomes a non-empty
// directory that a plain file removal cannot take away.
void Make(const std::filesystem::path& path, File file) {
  if (file == File::kPresent) test::WriteFile(path, "x");
  if (file == File::kUnremovable) test::WriteFile(path / "held", "x");
}

// The mixed-case row, vrhc.ECD, must still be found and deleted. Its message names the file as it
// is spelled on disk, because the expected path is built from c.name.
TEST(TroubleshootingTest, EachDeleteStepSaysHowItWentAndRemovesWhatItShould) {
  struct Case {
    const char* name;  // the file's spelling on the disk
    File file;
    bool dataVersion;  // "Delete VRH.dat", else "Delete VRHC.ecd"
    std::string message;
  };
  const std::string success =
      ".  Restart Varnholt and press the 'Play Button' To see if that fixed your problem.";
  const Case cases[] = {
      {"VRHC.ecd", File::kPresent, false, "Successfully deleted {}" + success},
      {"vrhc.ECD", File::kPresent, false, "Successfully deleted {}" + success},
      {"VRHC.ecd", File::kAbsent, false, "Could not delete {} : the file did not exist"},
      {"VRHC.ecd", File::kUnremovable, false, "Could not delete {} : the file is currently in use"},
      {"VRH.dat", File::kPresent, true, "Successfully deleted {}" + success},
      {"VRH.dat", File::kAbsent, true, "Could not delete {} : the file did not exist"},
      {"VRH.dat", File::kUnremovable, true, "Could not delete {} : the file is currently in use"},
  };
  for (const Case& c : cases) {
    // The trace shows the spelling and the File value as a number (0 present, 1 absent, 2
    // unremovable).
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(static_cast<int>(c.file)));
    test::TempDir dir;
    const std::filesystem::path path = dir / c.name;
    Make(path, c.file);
    // VRHC.dat is written in every case, so the last check can show that only the client-code step
    // removes it, even when its .ecd file was absent or could not be removed.
    test::WriteFile(dir / "VRHC.dat", "1");
    const ProgramPaths paths(dir.path());

    const std::string message = c.dataVersion ? DeleteDataVersion(paths) : DeleteClientCode(paths);

    std::string expected = c.message;
    // Replaces the single {} with the path as this case spelled it.
    expected.replace(expected.find("{}"), 2, path.string());
    EXPECT_EQ(message, expected);
    // Only the unremovable directory survives; a present file is removed and an absent one stays
    // absent.
    EXPECT_EQ(std::filesystem::exists(path), c.file == File::kUnremovable);
    // The client-code version file goes with the client-code step whatever its outcome.
    EXPECT_EQ(std::filesystem::exists(dir / "VRHC.dat"), c.dataVersion);
  }
}

// The window's steps, each with what it does through the view and how it leaves the window.
class TroubleStepTest : public testing::Test, public TroubleshootingView {
 protected:
  // Each override appends a readable record, so a test can compare the whole ordered sequence of
  // view calls. The Java report is recorded by its line count only.
  void ShowMessage(const std::string& text) override { calls.push_back("ShowMessage(" + text + ")"); }
  void OpenDocument(const std::string& address) override {
    calls.push_back("OpenDocument(" + address + ")");
  }
  void ShowJavaReport(const std::vector<std::string>& lines) override {
    calls.push_back("ShowJavaReport(" + std::to_string(lines.size()) + " lines)");
  }
  void SetDetermineEnabled(bool enabled) override {
    calls.push_back(std::string("SetDetermineEnabled(") + (enabled ? "true" : "false") + ")");
  }

  test::TempDir dir;
  test::FakeView pump;
  // context is built from dir and pump, which are declared above it, so the member initialisation
  // order has them ready first.
  TroubleshootingContext context{ProgramPaths(dir.path()), test::TestDeployment(), pump};
  std::vector<std::string> calls;
};

// StepEnd tells the window how it closes after a step: OK, Cancel, kRepair (left to the main
// window), or staying open.
TEST_F(TroubleStepTest, EachStepActsThroughTheViewAndSaysHowTheWindowCloses) {
  const std::string web = "http://" + context.deployment.webHost;
  // The fixture's directory is empty, so both delete steps take the not-existed form. The closing
  // parenthesis ends the "ShowMessage(" record.
  const std::string missing = " : the file did not exist)";
  struct Case {
    TroubleStep step;
    std::vector<std::string> calls;
    StepEnd end;
  };
  // Every step except kDetermineJavaVersion has a row here; that step has a test of its own below.
  const Case cases[] = {
      {TroubleStep::kJavaEnglish,
       {"OpenDocument(https://java.example/en/download/windows_automatic.jsp)"},
       StepEnd::kOk},
      {TroubleStep::kJavaNonEnglish, {"OpenDocument(https://java.example/)"}, StepEnd::kOk},
      // A deletion that found nothing still closes with OK: the launcher restarts all the same.
      {TroubleStep::kDeleteClientCode,
       {"ShowMessage(Could not delete " + (dir / "VRHC.ecd").string() + missing},
       StepEnd::kOk},
      {TroubleStep::kDeleteDataVersion,
       {"ShowMessage(Could not delete " + (dir / "VRH.dat").string() + missing},
       StepEnd::kOk},
      // The main window carries out the repair, once this window has closed.
      {TroubleStep::kRepairData, {}, StepEnd::kRepair},
      {TroubleStep::kPatchPage, {"OpenDocument(" + web + "/download.html)"}, StepEnd::kOk},
      {TroubleStep::kTroubleshootingPage,
       {"OpenDocument(" + web + "/troubleshooting.html)"},
       StepEnd::kCancel},
      {TroubleStep::kBugReportPage, {"OpenDocument(" + web + "/bugs.html)"}, StepEnd::kCancel},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.step));
    // calls is cleared for each case because all rows share one fixture.
    calls.clear();
    EXPECT_EQ(PressStep(c.step, context, *this), c.end);
    EXPECT_EQ(calls, c.calls);
  }
}

// The Determine button is disabled first and enabled again last, with the message and the report
// in between. The report has zero lines because no java is found.
TEST_F(TroubleStepTest, DetermineNowShowsTheReportWithTheButtonDisabledMeanwhile) {
  // Sets the empty temporary directory as PATH while this object lives.
  const test::ScopedPath path{dir.path().string()};  // no java on the path
  EXPECT_EQ(PressStep(TroubleStep::kDetermineJavaVersion, context, *this), StepEnd::kStaysOpen);
  // ASSERT stops the test here, so the index reads below never run past the end of calls.
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[0], "SetDetermineEnabled(false)");
  EXPECT_TRUE(calls[1].starts_with("ShowMessage(")) << calls[1];
  EXPECT_EQ(calls[2], "ShowJavaReport(0 lines)");
  EXPECT_EQ(calls[3], "SetDetermineEnabled(true)");
}

// Collects the buttons of every section of every tab in order. The sequence must be exactly these
// nine steps, each listed once.
TEST(TroubleshootingTabsTest, EveryStepHasItsButtonsAndTheIntroductionNamesTheSupportAddress) {
  const std::vector<TroubleTab> tabs = TroubleshootingTabs(test::TestDeployment());
  ASSERT_EQ(tabs.size(), 7u);
  // The first tab's first section's memo must name the test deployment's support address.
  EXPECT_NE(tabs[0].sections[0].memo.find("support@example.test"), std::string::npos);
  std::vector<TroubleStep> steps;
  for (const TroubleTab& tab : tabs) {
    for (const TroubleSection& section : tab.sections) {
      for (const TroubleButton& button : section.buttons) steps.push_back(button.step);
    }
  }
  EXPECT_EQ(steps, (std::vector<TroubleStep>{
                       TroubleStep::kDetermineJavaVersion, TroubleStep::kJavaEnglish,
                       TroubleStep::kJavaNonEnglish, TroubleStep::kDeleteClientCode,
                       TroubleStep::kRepairData, TroubleStep::kDeleteDataVersion,
                       TroubleStep::kPatchPage,
                       TroubleStep::kTroubleshootingPage, TroubleStep::kBugReportPage}));
}

}  // namespace
}  // namespace vrh
