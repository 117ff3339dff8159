/*
 * Tests the path from a Play Game click to a running game. It covers the click's checks and news
 * modes, the Java command line, a missing or hung Java runtime, unpacking the client-code package
 * into its root directory, the refusal of bad packages, and the exit clean-up. Shell scripts on
 * PATH play the part of Java and its installers, a compiled Java class reports how it was started
 * through a FIFO, and a local reference server answers the fetch after a missing client-code file.
 * Each test builds its own ProgramDirFixture and compares the fake view's record with the expected
 * calls.
 */
#include "app/GameLaunch.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>

#include "app/ClientCode.h"
#include "app/LauncherFixture.h"
#include "app/UpdateSequence.h"
#include "core/FileNames.h"
#include "platform/TestPrograms.h"
#include "server/ReferenceServer.h"
#include "ui/LocalServer.h"
#include "support/RunProcess.h"

namespace vrh {
namespace {

using test::ReadFile;
using test::WriteFile;
using Calls = std::vector<std::string>;

// Held as a std::string so it can be joined into the expected AskYesNo lines.
const std::string kJavaQuestion(vrh::kJavaQuestion);
// The message shown whenever the client-code package cannot be used; closing the main window
// follows it.
const std::string kClientCodeError =
    "ShowMessage(An Error occurred with the client code file.  Try one more time if it fails "
    "again contact support@example.test)";

TEST(PlayGameClickTest, ActsOnlyWhileOnlineAndIdleAndFollowsTheNewsMode) {
  struct Case {
    bool online;  // as the game-server monitor found it
    bool displayUp;
    int newsMode;
    Calls calls;
  };
  const Calls play = {"SetBusyCursor", "SetPlayGameEnabled(false)", "PlayClickSound",
                      "StartUpdateTimer"};
  Calls newsThenPlay = {"ShowNewsText(Tonight, <b>war</b>)"};
  newsThenPlay.insert(newsThenPlay.end(), play.begin(), play.end());
  // Offline, or with a download panel up, nothing happens. Online and idle, modes 0 and 3 play at
  // once, mode 1 shows the news text and then plays, and mode 2 shows only the news text.
  const Case cases[] = {
      {false, false, 0, {}},
      {false, false, 1, {}},
      {true, true, 1, {}},
      {true, false, 0, play},
      {true, false, 1, newsThenPlay},
      {true, false, 2, {"ShowNewsText(Tonight, <b>war</b>)"}},
      {true, false, 3, play},
  };
  for (const Case& c : cases) {
    // A fresh program directory for each case, so no news or play state carries over to the next
    // case.
    test::ProgramDirFixture program;
    program.state.NewsMode = c.newsMode;
    program.state.NewsCaption = "Tonight";
    program.state.NewsHtml = "<b>war</b>";
    Launcher& launcher = program.Start();
    launcher.Play() = c.online ? PlayStatus::Online() : PlayStatus::Offline();
    // An open panel makes the launcher busy; what it drew is cleared so only the click's calls are
    // compared.
    if (c.displayUp) {
      launcher.Display().StartDownloadDisplay(1, "title", "source");
      program.view.calls.clear();
    }
    btnPlayGameClick(launcher);
    EXPECT_EQ(program.view.calls, c.calls) << c.online << " mode " << c.newsMode;
  }
}

TEST(GameParametersTest, ClassPathLibraryPathMemoryAndMainClass) {
  // The class path is the program directory and plugins/timer.jar, the library path is plugins,
  // -ms64m and -mx128m set the heap, and MainClass.StartUp is the class started.
  const std::string expected =
      "-cp \"/opt/vrh:/opt/vrh/plugins/timer.jar\"  -Djava.library.path=\"/opt/vrh/plugins\" "
      "-ms64m -mx128m MainClass.StartUp ";
  EXPECT_EQ(GameParameters("/opt/vrh"), expected);
  // A trailing slash on the directory gives the same string, with no doubled separator.
  EXPECT_EQ(GameParameters("/opt/vrh/"), expected);
}

// Java is looked for on PATH; an empty directory there means no Java.
class NoJavaTest : public testing::Test {
 protected:
  // The answers are queued before the launch, and the PATH override lasts only for this call.
  void RunLaunchGame(std::deque<bool> answers) {
    program.view.yesNoAnswers = std::move(answers);
    const test::ScopedPath noJava(empty.path().string());
    LaunchGame(program.Start());
  }

  test::TempDir empty;
  test::ProgramDirFixture program;
};

TEST_F(NoJavaTest, DecliningTheInstallationReenablesPlayGame) {
  // The single No declines the offer to install Java.
  RunLaunchGame({false});
  EXPECT_EQ(program.view.calls,
            (Calls{"ShowMessage(Error executing command line)",
                   "AskYesNo(" + kJavaQuestion + ") -> No", "SetPlayGameEnabled(true)"}));
  // The Java version is stored empty, and no memory setting is written because no game starts.
  EXPECT_EQ(program.Setting("JAVA_VERSION", "VERSION"), "");
  EXPECT_EQ(program.Setting("CONFIG", "MEMORY"), "<absent>");
}

TEST_F(NoJavaTest, OpensTheFirstInstallerBesideTheLauncher) {
  test::Fifo started(empty / "started");
  // Each installer script writes its name and working directory into the FIFO, so the read shows
  // which one ran and where.
  for (std::string_view name : kJavaInstallers) {
    test::WriteScript(
        program.dir / std::string(name),
        "echo " + std::string(name) + " \"$PWD\" > '" + started.path().string() + "'\n");
  }
  RunLaunchGame({true});
  // Only kJavaInstallers[0] ran, and it ran with the program directory as its working directory.
  EXPECT_EQ(started.ReadAll(),
            std::string(kJavaInstallers[0]) + " " + program.dir.path().string() + "\n");
  EXPECT_EQ(program.view.calls.back(), "SetPlayGameEnabled(true)");
  EXPECT_FALSE(program.view.closed);
}

TEST_F(NoJavaTest, WithoutAnInstallerOffersTheVendorsPage) {
  // Two Yes answers: one to install Java and, with no installer beside the launcher, one to open
  // the vendor's page.
  RunLaunchGame({true, true});
  EXPECT_EQ(
      program.view.calls,
      (Calls{"ShowMessage(Error executing command line)", "AskYesNo(" + kJavaQuestion + ") -> Yes",
             "AskYesNo(We could not find the installation for java.  Please download and "
             "install the java installation files at https://java.example/.  Would you "
             "like your default web browser to be directed to this page?) -> Yes",
             "OpenDocument(https://java.example/)", "SetPlayGameEnabled(true)"}));
}

// A Java runtime on PATH that names a good version and then never ends, and starts a program
// that never ends either; both write their process ids to "starts" first.
class HungJava : public testing::Test {
 protected:
  HungJava() {
    // The script prints a version line on standard error, starts a sleeper in the background,
    // writes its own id and the sleeper's to starts in its own directory, then waits.
    test::WriteScript(bin / "java",
                      "echo 'java version \"1.8.0\"' >&2\n"
                      "/bin/sleep 100000 &\n"
                      "echo $$ $! >> \"${0%/*}/starts\"\n"
                      "wait\n");
  }

  // Once the runtime has started: the ids of both, in shell and sleeper.
  bool Started() {
    std::ifstream started(bin / "starts");
    // The ids are read once the file has them; both stay zero until the script has written its
    // line.
    if (shell == 0) started >> shell >> sleeper;
    return sleeper != 0;
  }

  test::TempDir bin;
  // The PATH override is declared before the fixture and the launcher, so it is in place for the
  // whole test.
  const test::ScopedPath path{bin.path().string()};
  test::ProgramDirFixture program;
  Launcher& launcher = program.Start();
  int shell = 0;
  int sleeper = 0;
};

// The window handles its events meanwhile, and at the time limit both are gone and the runtime
// counts as one whose version cannot be read. No game is started.
TEST_F(HungJava, IsStoppedAtTheTimeLimitAndTreatedAsUnreadable) {
  // A short limit makes the check give up quickly.
  launcher.javaVersionTimeLimit = std::chrono::milliseconds(300);
  // Reading the ids at each pending-event pass proves the window kept handling events while the
  // runtime ran.
  program.view.onPendingEvents = [this] { Started(); };

  EXPECT_FALSE(LaunchGame(launcher));

  ASSERT_NE(sleeper, 0) << "the runtime never ran while the window handled its events";
  // A single line of ids shows the runtime started only once.
  EXPECT_EQ(ReadFile(bin / "starts"), std::to_string(shell) + " " + std::to_string(sleeper) + "\n");
  // The shell must already be gone, and the sleeper it started must end as well.
  EXPECT_FALSE(test::ProcessRunning(shell));
  EXPECT_TRUE(test::ProcessEnds(sleeper));
  EXPECT_EQ(program.view.calls,
            (Calls{"AskYesNo(" + kJavaQuestion + ") -> No", "SetPlayGameEnabled(true)"}));
  // The version text read before the limit is still stored, with <BR> appended.
  EXPECT_EQ(program.Setting("JAVA_VERSION", "VERSION"), "java version \"1.8.0\" <BR>");
  EXPECT_EQ(program.Setting("CONFIG", "MEMORY"), "<absent>");
}

// Asked to close (the close box, a signal, Exit) during the check, long before its time limit:
// the runtime and what it started are killed before the request returns, and nothing follows,
// neither the offer of a Java installation nor the game.
TEST_F(HungJava, AskedToCloseTheRuntimeAndWhatItStartedEndAtOnce) {
  // With an hour's limit, only the close request can end the check.
  launcher.javaVersionTimeLimit = std::chrono::hours(1);
  bool shellEnded = false;
  program.view.onPendingEvents = [this, &shellEnded] {
    // The close is requested once, after both ids are known; ProcessEnds then checks that the
    // shell is gone before the callback returns.
    if (!Started() || launcher.State().Closing.stop_requested()) return;
    launcher.RequestClose();
    shellEnded = test::ProcessEnds(shell);
  };

  // LauncherClosing carries the close request out of the launch.
  EXPECT_THROW(LaunchGame(launcher), LauncherClosing);

  EXPECT_TRUE(shellEnded);
  EXPECT_TRUE(test::ProcessEnds(sleeper));
  EXPECT_EQ(program.view.calls, Calls{});
  EXPECT_EQ(program.Setting("CONFIG", "MEMORY"), "<absent>");
}

// Sets an environment variable for the lifetime of the object.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* name, const std::string& value) : m_name(name) {
    // An overwrite flag of 1 replaces any value already set, and the destructor removes the
    // variable.
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnvironment() { unsetenv(m_name); }
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  // The pointer is kept rather than the text, so the name must outlive the object; here it is a
  // string literal.
  const char* m_name;
};

// A start-up class that reports how it was started: class path, library path, the JVM's
// options, one line each, into the file the environment names.
constexpr const char* kStartUpSource = R"(package MainClass;
public class StartUp {
  public static void main(String[] args) throws Exception {
    try (java.io.PrintWriter out =
             new java.io.PrintWriter(new java.io.FileWriter(System.getenv("VRH_TEST_REPORT")))) {
      out.println(System.getProperty("java.class.path"));
      out.println(System.getProperty("java.library.path"));
      out.println(String.join(" ",
          java.lang.management.ManagementFactory.getRuntimeMXBean().getInputArguments()));
    }
  }
}
)";

// Real Java: a client-code package holding a StartUp class compiled here.
class LaunchGameTest : public testing::Test {
 protected:
  // The class is compiled once for the suite, and every test's package copies it from here.
  static void SetUpTestSuite() {
    s_classes = new test::TempDir;
    WriteFile(*s_classes / "src/MainClass/StartUp.java", kStartUpSource);
    const test::ProcessResult compiled =
        test::RunShell("javac -d " + test::ShellQuote((*s_classes / "out").string()) + " " +
                       test::ShellQuote((*s_classes / "src/MainClass/StartUp.java").string()));
    // A failed compile stops the suite, with the compiler's output in the message.
    ASSERT_EQ(compiled.status, 0) << compiled.output;
  }
  static void TearDownTestSuite() { delete s_classes; }

  // The packed tree: root "MainClass\" with the class, an inner directory and a file after it.
  static std::string Package(const std::string& root) {
    // Besides StartUp.class, the tree holds art/picture.jpg and Zeta.class, which show what is and
    // is not extracted.
    const test::TempDir tree;
    std::filesystem::copy_file(*s_classes / "out/MainClass/StartUp.class", tree / "StartUp.class");
    WriteFile(tree / "art/picture.jpg", std::string(300, 'p'));
    WriteFile(tree / "Zeta.class", "not extracted");
    return test::ClientCodePackage(tree.path(), root);
  }

  // Writes the package as vrhc.ecd, with VRHC.dat beside it, in the target program directory.
  static void InstallClientCode(const test::ProgramDirFixture& target, const std::string& package) {
    WriteFile(target.dir / "vrhc.ecd", package);
    WriteFile(target.dir / "VRHC.dat", std::string("\x03\0\0\0", 4));
  }

  static inline test::TempDir* s_classes = nullptr;
  test::ProgramDirFixture program;
};

TEST_F(LaunchGameTest, StartsJavaOnTheStartUpClassWithTheClientsPathsAndOptions) {
  SCOPED_TRACE("needs javac and java on PATH");
  InstallClientCode(program, Package("MainClass\\"));
  // A file left from an earlier run inside the root must be gone after the launch.
  WriteFile(program.dir / "MainClass/stale.txt", "from the last run");
  test::Fifo report(program.dir / "report");
  // The FIFO's path reaches the Java class through the environment.
  const ScopedEnvironment reportTo("VRH_TEST_REPORT", report.path().string());

  LaunchGame(program.Start());

  const std::string dir = program.dir.path().string();
  // The class path is the program directory plus plugins/timer.jar and the library path is
  // plugins; -ms64m and -mx128m arrive as -Xms64m and -Xmx128m.
  EXPECT_EQ(report.ReadAll(), dir + ":" + dir + "/plugins/timer.jar\n" + dir + "/plugins\n" +
                                  "-Djava.library.path=" + dir + "/plugins -Xms64m -Xmx128m\n");
  // Once the game has started, the launcher sleeps 14.5 seconds and then closes the main window.
  EXPECT_EQ(program.view.calls, (Calls{"Sleep(14500)", "CloseMainWindow"}));
  EXPECT_EQ(program.state.ClientDirectoryName, "MainClass\\");
  EXPECT_TRUE(std::filesystem::exists(program.dir / "MainClass/StartUp.class"));
  // Only the class is extracted: the stale file is removed and Zeta.class is never written.
  EXPECT_FALSE(std::filesystem::exists(program.dir / "MainClass/stale.txt"));
  EXPECT_FALSE(std::filesystem::exists(program.dir / "MainClass/Zeta.class"));
  EXPECT_NE(program.Setting("JAVA_VERSION", "VERSION").find('"'), std::string::npos);
  // A successful launch records the memory and CPU settings, which the failed launches leave
  // absent.
  for (const char* key : {"MEMORY", "AVAILABLE_MEMORY", "CPU"}) {
    EXPECT_NE(program.Setting("CONFIG", key), "<absent>") << key;
  }

  // The exit clean-up deletes StartUp.class but leaves the rest of the root, such as its art
  // directory.
  ExitCleanUp(program.state);
  EXPECT_FALSE(std::filesystem::exists(program.dir / "MainClass/StartUp.class"));
  EXPECT_TRUE(std::filesystem::is_directory(program.dir / "MainClass/art"));
}

// The client code is dropped, so the next update sequence fetches it again; nothing outside the
// program directory is touched and no game is started.
TEST_F(LaunchGameTest, UnusableClientCodeIsDeletedAndReported) {
  struct Case {
    const char* name;
    std::string package;
    std::string storedName;
  };
  const std::string good = Package("MainClass\\");
  // Roots that leave the program directory or name it are refused and no name is stored. A package
  // cut short has a good root, which is stored even though the tree then fails.
  const Case cases[] = {
      {"absolute root", Package("\\tmp\\"), ""},
      {"drive root", Package("C:\\client\\"), ""},
      {"root with ..", Package("..\\client\\"), ""},
      {"empty root: the program directory itself", Package(""), ""},
      {"root naming the program directory", Package(".\\"), ""},
      {"tree cut short", test::RootOnlyPackage("MainClass\\"), "MainClass\\"},
      {"class content cut short", good.substr(0, good.size() - 400), "MainClass\\"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::ProgramDirFixture target;
    InstallClientCode(target, c.package);
    LaunchGame(target.Start());
    EXPECT_EQ(target.view.calls, (Calls{kClientCodeError, "CloseMainWindow"}));
    // Both client-code files are deleted, so the next update sequence fetches them again.
    EXPECT_FALSE(std::filesystem::exists(target.dir / "vrhc.ecd"));
    EXPECT_FALSE(std::filesystem::exists(target.dir / "VRHC.dat"));
    EXPECT_EQ(target.state.ClientDirectoryName, c.storedName);
    EXPECT_FALSE(std::filesystem::exists(target.dir / "MainClass/StartUp.class"));
    // Nothing was extracted into the root or into the program directory itself.
    EXPECT_FALSE(std::filesystem::exists(target.dir / "StartUp.class"));
  }
}

// "Just Ignore" after a failed update with no client code on disk: the player is told in plain
// words, Play Game works again, and the next update sequence fetches the client code.
TEST_F(LaunchGameTest, AMissingClientCodeFileIsFetchedByTheNextPlayGame) {
  const std::string clientCode = Package("MainClass\\");
  test::TempDir repo;
  // The repository serves the package as vrhc3.ecd.
  WriteFile(repo / "vrhc3.ecd", clientCode);
  server::ServerOptions options = ui::test::LocalServerOptions(repo.path(), 0);
  // Port 0 lets the system choose the ports, and the deployment then points at the ports the
  // server got.
  options.httpPort = 0;
  server::ReferenceServer server(options);
  server.Start();
  Deployment deployment = test::TestDeployment();
  deployment.webHost = "127.0.0.1:" + std::to_string(server.HttpPort());
  deployment.updatePort = server.UpdatePort();
  test::ProgramDirFixture missing(deployment);
  // Only VRHC.dat exists, with no vrhc.ecd beside it.
  WriteFile(missing.dir / "VRHC.dat", std::string("\x03\0\0\0", 4));
  Launcher& launcher = missing.Start();

  EXPECT_FALSE(LaunchGame(launcher));

  EXPECT_EQ(missing.view.calls, (Calls{"ShowMessage(" + std::string(kClientCodeMissingText) + ")",
                                       "SetPlayGameEnabled(true)"}));
  // The data file is deleted, so the next update sequence finds no client code.
  EXPECT_FALSE(std::filesystem::exists(missing.dir / "VRHC.dat"));
  EXPECT_FALSE(missing.view.closed);

  missing.view.calls.clear();
  // The game starter returns false, so the update sequence starts no real game once the fetch is
  // done.
  launcher.gameStarter = [](Launcher&) { return false; };
  UpdateSequence(launcher).Run();
  // The first panel is the data-patch download, shown with the deployment's web source line.
  EXPECT_EQ(missing.view.calls.front(), "ShowPanel(1, " + std::string(kDataPatchTitle) + ", " +
                                            deployment.webSourceLine + ")");
  EXPECT_EQ(ReadFile(missing.dir / "vrhc.ecd"), clientCode);
  // ResolveNoCase finds VRHC.dat whatever case the sequence wrote it in.
  EXPECT_EQ(ReadFile(ResolveNoCase(missing.dir.path(), "VRHC.dat")), std::string("\x03\0\0\0", 4));
}

TEST(ExitCleanUpTest, DeletesOnlyTheStartUpClassOfALaunchedGame) {
  test::ProgramDirFixture program;
  WriteFile(program.dir / "client/StartUp.class", "class");
  WriteFile(program.dir / "client/Other.class", "other");
  WriteFile(program.dir / "StartUp.class", "beside the launcher");

  // With no client directory name stored, no file is deleted.
  ExitCleanUp(program.state);  // no game launched
  EXPECT_TRUE(std::filesystem::exists(program.dir / "client/StartUp.class"));

  // The stored name differs in case from the directory and ends with a backslash, yet
  // client/StartUp.class is found and deleted.
  program.state.ClientDirectoryName = "CLIENT\\";
  ExitCleanUp(program.state);
  EXPECT_FALSE(std::filesystem::exists(program.dir / "client/StartUp.class"));
  EXPECT_TRUE(std::filesystem::exists(program.dir / "client/Other.class"));
  EXPECT_TRUE(std::filesystem::exists(program.dir / "StartUp.class"));
}

}  // namespace
}  // namespace vrh
