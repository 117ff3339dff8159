#include "ui/qt/TfrmProblems.h"

#include <QPushButton>
#include <QTabBar>
#include <QTimer>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

#include "app/Launcher.h"
#include "app/Troubleshooting.h"
#include "core/LauncherState.h"
#include "platform/TestPrograms.h"
#include "ui/WindowFixture.h"

namespace vrh::ui {
namespace {

// The files the delete steps act on, however they are spelled on the disk.
bool IsStepFile(const std::filesystem::path& path) {
  std::string name = path.filename().string();
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return name == "vrhc.ecd" || name == "vrhc.dat" || name == "vrh.dat";
}

class ProblemsTest : public test::WindowFixture {
 protected:
  ProblemsTest() { window.Attach(launcher); }

  // Opens the troubleshooting window from the main window; player acts on it and closes it.
  // Returns the window's modal result.
  int OpenProblems(const std::function<void(QDialog&)>& player) {
    int result = -1;
    boxes.dialogAnswers.push_back([&](QDialog& dialog) {
      player(dialog);
      result = dialog.result();
      return result;
    });
    Click("btnProblems");
    return result;
  }
  // Shows a tab and clicks one of its buttons, as a player does.
  static void Press(QDialog& dialog, const char* tab, const char* button) {
    dialog.findChild<QTabWidget*>("PageControl1")
        ->setCurrentWidget(dialog.findChild<QWidget*>(tab));
    dialog.findChild<QPushButton*>(button)->click();
  }

  std::vector<std::string> StepFilesLeft() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
      if (IsStepFile(entry.path())) names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  LauncherState state{dir.path(), Deployment{}};
  Launcher launcher{state, window};
};

TEST_F(ProblemsTest, TheSevenTabsShowTheirCaptionsSideBySide) {
  QStringList captions;
  int rightmost = 0;
  int barWidth = 0;
  OpenProblems([&](QDialog& dialog) {
    dialog.show();
    QCoreApplication::processEvents();
    QTabBar* bar = dialog.findChild<QTabWidget*>("PageControl1")->tabBar();
    for (int tab = 0; tab < bar->count(); ++tab) captions.append(bar->tabText(tab));
    rightmost = bar->tabRect(bar->count() - 1).right();
    barWidth = bar->width();
    dialog.reject();
  });
  EXPECT_EQ(captions,
            (QStringList{"Intro", "Step 1 (Java)", "Step 2 (VRHC.ecd)", "Step 3 (VRH.dat)",
                         "Step 4 (Patch)", "Step 5 (Trouble Shooting)", "Step 6 (Bug Report)"}));
  EXPECT_LT(rightmost, barWidth);
}

// The delete buttons reach their steps (app's tests hold every outcome); the message shows over
// the window, which closes with OK, and the launcher shuts down.
TEST_F(ProblemsTest, EachDeleteButtonRunsItsStepAndTheLauncherShutsDown) {
  struct Case {
    const char* tab;
    const char* button;
    const char* name;  // the file the step deletes
    std::vector<std::string> left;
  };
  const Case cases[] = {
      {"tsVRHC", "btnDeleteVRHC_ECD", "VRHC.ecd", {"VRH.dat"}},
      {"tsVRH", "btnDeleteVRH_dat", "VRH.dat", {"VRHC.dat", "VRHC.ecd"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    for (const std::string& name : StepFilesLeft()) std::filesystem::remove_all(dir / name);
    for (const char* file : {"VRHC.ecd", "VRHC.dat", "VRH.dat"}) {
      vrh::test::WriteFile(dir / file, "1");
    }
    boxes.shown.clear();
    window.show();

    const int result = OpenProblems([&](QDialog& dialog) { Press(dialog, c.tab, c.button); });

    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_TRUE(boxes.shown[0].starts_with("Successfully deleted " + (dir / c.name).string()))
        << boxes.shown[0];
    EXPECT_EQ(boxes.shown[1], kShutDownMessage);
    EXPECT_EQ(StepFilesLeft(), c.left);
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_FALSE(window.isVisible());
  }
}

TEST_F(ProblemsTest, PageButtonsOpenTheirPageAndOnlyTheRestartStepsShutDown) {
  struct Case {
    const char* tab;
    const char* button;  // none: the close box
    const char* page;
    bool shutsDown;
  };
  const Case cases[] = {
      {"tsJavaVersion", "btnEnglishAutomatic",
       "https://www.java.com/en/download/windows_automatic.jsp", true},
      {"tsJavaVersion", "btnNonEnglish", "https://www.java.com/", true},
      {"tsPatchRedownload", "btnPatchDownload", "http://127.0.0.1:8080/download.html", true},
      {"tsFAQ", "btnTroubleShooting", "http://127.0.0.1:8080/troubleshooting.html", false},
      {"tsBugReport", "btnSubmitBugReport", "http://127.0.0.1:8080/bugs.html", false},
      {"tsIntro", nullptr, nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button ? c.button : "close box");
    opener.opened.clear();
    boxes.shown.clear();
    window.show();

    const int result = OpenProblems([&](QDialog& dialog) {
      if (c.button) {
        Press(dialog, c.tab, c.button);
      } else {
        dialog.reject();
      }
    });

    EXPECT_EQ(opener.opened,
              c.page ? std::vector<std::string>{c.page} : std::vector<std::string>{});
    EXPECT_EQ(result, c.shutsDown ? QDialog::Accepted : QDialog::Rejected);
    EXPECT_EQ(boxes.shown, c.shutsDown ? std::vector<std::string>{std::string(kShutDownMessage)}
                                       : std::vector<std::string>{});
    EXPECT_EQ(window.isVisible(), !c.shutsDown);
  }
}

TEST_F(ProblemsTest, DetermineNowShowsAFreshReportEachTimeAndTheWindowKeepsItsPage) {
  // A Java runtime that numbers its reports, on standard output and error output.
  vrh::test::TempDir bin;
  vrh::test::WriteFile(bin / "count", "0\n");
  vrh::test::WriteScript(bin / "java",
                         "[ \"$1\" = -version ] || exit 2\n"
                         "read n < '" +
                             (bin / "count").string() +
                             "'\n"
                             "n=$((n + 1))\n"
                             "echo $n > '" +
                             (bin / "count").string() +
                             "'\n"
                             "echo 'OpenJDK Runtime Environment'\n"
                             "echo \"openjdk version \\\"17.0.$n\\\"\" >&2\n");
  const vrh::test::ScopedPath path(bin.path().string());
  auto report = [](QDialog& dialog) {
    return dialog.findChild<QPlainTextEdit*>("memJavaVersion")->toPlainText().toStdString();
  };
  std::vector<std::string> reports;

  OpenProblems([&](QDialog& dialog) {
    EXPECT_EQ(dialog.windowTitle(), "Varnholt Problems");
    EXPECT_EQ(dialog.findChild<QTabWidget*>("PageControl1")->currentWidget()->objectName(),
              "tsIntro");
    dialog.show();
    for (int click = 0; click < 2; ++click) {
      Press(dialog, "tsJavaVersion", "btnDetermineJavaVersion");
      reports.push_back(report(dialog));
      EXPECT_TRUE(dialog.isVisible());
    }
    dialog.reject();
  });
  EXPECT_EQ(reports, (std::vector<std::string>{
                         "OpenJDK Runtime Environment\nopenjdk version \"17.0.1\"",
                         "OpenJDK Runtime Environment\nopenjdk version \"17.0.2\"",
                     }));

  // The same window again, on the page and with the report it had; then without a runtime.
  std::filesystem::remove(bin / "java");
  OpenProblems([&](QDialog& dialog) {
    EXPECT_EQ(dialog.findChild<QTabWidget*>("PageControl1")->currentWidget()->objectName(),
              "tsJavaVersion");
    EXPECT_EQ(report(dialog), reports.back());
    dialog.findChild<QPushButton*>("btnDetermineJavaVersion")->click();
    EXPECT_EQ(report(dialog), "");
    dialog.reject();
  });
  EXPECT_EQ(boxes.shown, std::vector<std::string>{"Error executing command line"});
  EXPECT_TRUE(window.isVisible());
}

// A Java runtime that never answers, and starts a program that never ends either: the window
// handles its events meanwhile and takes no second click, and at the time limit both are gone
// and the report says what happened.
TEST_F(ProblemsTest, DetermineNowStopsAJavaRuntimeThatNeverAnswers) {
  vrh::test::TempDir bin;
  const std::filesystem::path starts = bin / "starts";
  vrh::test::WriteScript(bin / "java",
                         "echo 'Java is starting' >&2\n"
                         "/bin/sleep 100000 &\n"
                         "echo $$ $! >> \"${0%/*}/starts\"\n"
                         "wait\n");
  const vrh::test::ScopedPath path(bin.path().string());
  TfrmProblems problems(ProgramPaths(dir.path()), Deployment{},
                        {opener, boxes, window, std::chrono::milliseconds(300)}, &window);
  problems.show();
  auto* determine = problems.findChild<QPushButton*>("btnDetermineJavaVersion");
  // Each time the window handles its events while the check runs: the runtime's processes once
  // they are there, and whether the button took a second click.
  int shell = 0;
  int sleeper = 0;
  int ticks = 0;
  bool enabledWhileRunning = false;
  QTimer ticker;
  QObject::connect(&ticker, &QTimer::timeout, [&] {
    ++ticks;
    enabledWhileRunning = enabledWhileRunning || determine->isEnabled();
    determine->click();
    std::ifstream started(starts);
    if (shell == 0) started >> shell >> sleeper;
  });
  ticker.start(0);

  determine->click();
  ticker.stop();

  EXPECT_GT(ticks, 0);
  EXPECT_FALSE(enabledWhileRunning);
  ASSERT_NE(sleeper, 0) << "the runtime never ran while the window handled its events";
  std::ifstream started(starts);
  std::stringstream lines;
  lines << started.rdbuf();
  EXPECT_EQ(lines.str(), std::to_string(shell) + " " + std::to_string(sleeper) + "\n");
  EXPECT_EQ(problems.findChild<QPlainTextEdit*>("memJavaVersion")->toPlainText().toStdString(),
            "Java is starting\n" + std::string(kJavaVersionTimedOut));
  EXPECT_TRUE(determine->isEnabled());
  EXPECT_TRUE(boxes.shown.empty());
  EXPECT_FALSE(vrh::test::ProcessRunning(shell));
  EXPECT_TRUE(vrh::test::ProcessEnds(sleeper));
}

}  // namespace
}  // namespace vrh::ui
