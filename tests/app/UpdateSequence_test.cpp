#include "app/UpdateSequence.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <optional>

#include "app/ClientCode.h"
#include "app/LauncherFixture.h"
#include "app/ScriptedUpdateServer.h"
#include "app/SelfReplacement.h"
#include "app/UpdateErrorDisplay.h"
#include "app/VersionedProgram.h"
#include "core/FileNames.h"
#include "core/PackedBuilder.h"
#include "core/Signature.h"
#include "platform/DirectoryLock.h"
#include "platform/TestPrograms.h"
#include "server/ReferenceServer.h"
#include "support/ScriptedPeer.h"

namespace vrh {
namespace {

using test::ReadFile;
using test::ScriptedUpdateServer;
using test::WriteFile;
using Calls = std::vector<std::string>;
// section/key -> value ("<absent>" when the key must not be there).
using Keys = std::map<std::string, std::string>;

// The title strings are held as std::string so they can be concatenated into expected call
// records.
const std::string kDataTitle(kDataPatchTitle);
const std::string kClientTitle(kClientCodeTitle);
// The news question's record without its answer; expected calls append " -> Yes" or " -> No".
const std::string kNews = "AskYesNo(" + std::string(kNewsQuestion) + ")";

// Data patch N puts data/patchN.txt below the program directory.
std::string DataPatch(int version) {
  // The tree only feeds ClientCodePackage; the returned package bytes are all the caller keeps.
  const test::TempDir tree;
  WriteFile(tree / ("data/patch" + std::to_string(version) + ".txt"),
            "patch " + std::to_string(version));
  return test::ClientCodePackage(tree.path(), "");
}

// The class file's contents name N, so reading vrhc.ecd back shows which version was installed.
std::string ClientCode(int version) {
  const test::TempDir tree;
  WriteFile(tree / "StartUp.class", "class " + std::to_string(version));
  return test::ClientCodePackage(tree.path(), "MainClass\\");
}

// A port nothing listens on.
int ClosedPort() {
  // The scripted server is destroyed when this function returns, which shuts its listener. The
  // port the system gave it is then left with nothing listening.
  const ScriptedUpdateServer gone({});
  return gone.port();
}

// The peers of one run: the web server's updates folder (a reference server serving webRepo)
// and an update server: a reference server on updateRepo, a scripted one, or none.
class Rig {
 public:
  // Puts bytes into a repository under name. The reference server serving that repository offers
  // the file by that name.
  void Publish(const test::TempDir& repo, const std::string& name, const std::string& bytes) {
    WriteFile(repo / name, bytes);
  }
  // Publishes data patches from and to inclusive as vrhN.ecd. For example, (repo, 1, 6) writes
  // vrh1.ecd to vrh6.ecd.
  void PublishPatches(const test::TempDir& repo, int from, int to) {
    for (int v = from; v <= to; ++v)
      Publish(repo, "vrh" + std::to_string(v) + ".ecd", DataPatch(v));
  }

  // Starts the servers and the launcher on a program directory.
  Launcher& Start(std::optional<std::map<int32_t, ScriptedUpdateServer::Answer>> script,
                  bool updateServerUp = true) {
    // Options(webRepo, 0) asks for an ephemeral HTTP port. The deployment's webHost below is built
    // from the port the server actually got.
    m_web.emplace(Options(webRepo, 0));
    m_web->Start();
    // The default when there is no script and no update server: a ping to this port finds nothing
    // listening.
    int updatePort = ClosedPort();
    // A script takes precedence over updateServerUp.
    if (script) {
      m_scripted.emplace(std::move(*script));
      updatePort = m_scripted->port();
    } else if (updateServerUp) {
      // The update reference server is started with no HTTP (nullopt), only the update protocol.
      m_update.emplace(Options(updateRepo, std::nullopt));
      m_update->Start();
      updatePort = m_update->UpdatePort();
    }
    Deployment deployment = test::TestDeployment();
    deployment.webHost = "127.0.0.1:" + std::to_string(m_web->HttpPort());
    deployment.updatePort = updatePort;
    // configure runs after the defaults are set, so a test can point webHost or updatePort at its
    // own peer.
    if (configure) configure(deployment);
    program.emplace(deployment);
    // prepare runs on the program directory before program->Start(), so the versions and settings
    // it writes are already in place then.
    if (prepare) prepare(*program);
    Launcher& launcher = program->Start();
    // Starting the game is replaced by a recorded "LaunchGame" call that reports success. Expected
    // call lists end with it whenever the sequence would have started the game.
    launcher.gameStarter = [this](Launcher&) {
      program->view.Record("LaunchGame");
      return true;
    };
    return launcher;
  }

  // Expected calls write <WEB> for this base, and Check substitutes it, because the port is known
  // only after Start.
  std::string WebBase() const {
    return "http://127.0.0.1:" + std::to_string(m_web->HttpPort()) + "/updates/";
  }

  test::TempDir webRepo;
  test::TempDir updateRepo;
  std::function<void(Deployment&)> configure;
  std::function<void(test::ProgramDirFixture&)> prepare;
  std::optional<test::ProgramDirFixture> program;

 private:
  // Port 0 lets the system choose a port, and an http of nullopt leaves HTTP off.
  static server::ServerOptions Options(const test::TempDir& repo, std::optional<uint16_t> http) {
    server::ServerOptions options;
    options.repoDir = repo.path();
    options.updatePort = 0;
    options.gamePort = 0;
    options.httpPort = http;
    options.log = [](std::string_view) {};
    return options;
  }

  // Each peer sits in an optional, so a Rig starts only the ones its test asks for.
  std::optional<server::ReferenceServer> m_web;
  std::optional<server::ReferenceServer> m_update;
  std::optional<ScriptedUpdateServer> m_scripted;
};

// Each version file holds one int in the wire encoding that Int produces, and Check reads the
// files back the same way.
void SetVersions(test::ProgramDirFixture& program, int data, int client) {
  WriteFile(program.dir / "vrh.dat", ScriptedUpdateServer::Int(data));
  WriteFile(program.dir / "VRHC.dat", ScriptedUpdateServer::Int(client));
}

// body is captured by value, so every request for that command gets the same reply.
ScriptedUpdateServer::Answer Reply(std::string body) {
  return [body](CStream&) { return body; };
}
// Returning nullopt makes the scripted server close the connection without replying.
ScriptedUpdateServer::Answer Hangs() {
  return [](CStream&) { return std::nullopt; };
}
// Command 1 by package name.
ScriptedUpdateServer::Answer Latest(std::map<std::string, std::optional<int>> versions) {
  // Reads the requested package name and answers with the name followed by its version. An unknown
  // name or a nullopt version closes the connection unanswered, which is how a test makes one
  // query fail.
  return [versions](CStream& payload) -> std::optional<std::string> {
    std::string name;
    payload.ReadString(name);
    const auto found = versions.find(name);
    if (found == versions.end() || !found->second) return std::nullopt;
    return ScriptedUpdateServer::String(name) + ScriptedUpdateServer::Int(*found->second);
  };
}
// One int for each part of the version; LauncherVersion(1, 2, 0, 5) announces 1.2.0.5.
std::string LauncherVersion(int a, int b, int c, int d) {
  using S = ScriptedUpdateServer;
  return S::Int(a) + S::Int(b) + S::Int(c) + S::Int(d);
}

// Both versions default to 0, so a test that names neither expects both version files to hold 0.
struct Expected {
  Calls calls;
  Keys keys;
  int data = 0;
  int client = 0;
};

void Check(Rig& rig, const Expected& expected) {
  test::ProgramDirFixture& program = *rig.program;
  Calls calls = expected.calls;
  for (std::string& call : calls) {
    // Only the first <WEB> in each call is replaced; no expected call holds more than one.
    const size_t at = call.find("<WEB>");
    if (at != std::string::npos) call.replace(at, 5, rig.WebBase());
  }
  EXPECT_EQ(program.view.calls, calls);
  // Keys are written "SECTION/KEY", and the part before the first slash is the section.
  for (const auto& [name, value] : expected.keys) {
    const size_t slash = name.find('/');
    EXPECT_EQ(program.Setting(name.substr(0, slash), name.substr(slash + 1)), value) << name;
  }
  EXPECT_EQ(ReadFile(program.dir / "vrh.dat"), ScriptedUpdateServer::Int(expected.data));
  // VRHC.dat is looked up without regard to case, because its spelling on disk may differ; the
  // directory listing in a later test shows vrhc.dat.
  EXPECT_EQ(ReadFile(ResolveNoCase(program.dir.path(), "VRHC.dat")),
            ScriptedUpdateServer::Int(expected.client));
}

// The test takes the directory lock itself after Start, so UpdateSequence finds it already held.
// It reports alreadyRunning, shows the message and enables Play Game again, and the earlier
// snapshot shows that no file changed.
TEST(UpdateSequenceTest, AnotherRunHoldingTheProgramDirectoryMeansThisOneTouchesNothing) {
  Rig rig;
  rig.PublishPatches(rig.webRepo, 1, 1);
  rig.PublishPatches(rig.updateRepo, 1, 1);
  Launcher& launcher = rig.Start(std::nullopt);
  const auto before = test::Snapshot(rig.program->dir.path());
  const std::optional<DirectoryLock> other = DirectoryLock::TryLock(rig.program->dir.path());
  ASSERT_TRUE(other);

  EXPECT_TRUE(UpdateSequence(launcher).Run().alreadyRunning);

  EXPECT_EQ(rig.program->view.calls,
            (Calls{"ShowMessage(" + std::string(kUpdateAlreadyRunningText) + ")",
                   "SetPlayGameEnabled(true)"}));
  EXPECT_EQ(test::Snapshot(rig.program->dir.path()), before);
}

// With no script and updateServerUp false, the ping goes to a closed port. One failed ping is
// counted, CAN_PING stays absent, and the dialog gets the ping lines with the flag unset and a
// count of 1.
TEST(UpdateSequenceTest, UpdateServerUnreachable) {
  Rig rig;
  UpdateSequence(rig.Start(std::nullopt, false)).Run();
  Check(rig, {{"ShowUpdaterErrorDialog -> Cancel", "LaunchGame"},
              {{"AUI/NUM_FAILED_PINGS", "1"},
               {"AUI/CAN_PING", "<absent>"},
               {"LATEST_CLIENT_VERSION/CURRENT_VERSION", "0"},
               {"LATEST_CLIENT_VERSION/CURRENT_CLASS_VERSION", "0"},
               {"CLIENT_VERSION/CURRENT_VERSION", "0"},
               {"CLIENT_VERSION/CURRENT_CLASS_VERSION", "0"},
               {"ERROR/LAST_ERROR_STATUS", "esCouldNotPingAutoUpdateServer"},
               {"AUI/CAN_DETERMINE_VERSIONS", "<absent>"}}});
  EXPECT_EQ(rig.program->view.errorDialogLines,
            UpdateErrorLines(ErrorStatus::esCouldNotPingAutoUpdateServer, false, 1));
}

// Versions 2 and 1 equal the update server's latest (patches 1 to 2 and vrhc1), so nothing
// downloads. The failed-ping count of 4 and the disabled error display are expected back at 0 and
// FALSE. With the network notice's box checked, DISABLE_TCP_UDP_1 is expected TRUE.
TEST(UpdateSequenceTest, EverythingUpToDateWithTheAddressNotice) {
  Rig rig;
  rig.PublishPatches(rig.updateRepo, 1, 2);
  rig.Publish(rig.updateRepo, "vrhc1.ecd", ClientCode(1));
  rig.prepare = [](test::ProgramDirFixture& program) {
    SetVersions(program, 2, 1);
    program.SetSetting("AUI", "NUM_FAILED_PINGS", "4");
    program.SetSetting("OPTIONS", "DISABLE_ERROR_DISPLAY", "TRUE");
    program.internalAddress = "10.9.8.7";
    program.view.noticeChecked = {true};
  };
  UpdateSequence(rig.Start(std::nullopt)).Run();
  Check(rig, {{"ShowNetworkNotice(address)", "LaunchGame"},
              {{"AUI/CAN_PING", "TRUE"},
               {"AUI/NUM_FAILED_PINGS", "0"},
               {"OPTIONS/DISABLE_ERROR_DISPLAY", "FALSE"},
               {"OPTIONS/DISABLE_TCP_UDP_1", "TRUE"},
               {"AUI/CAN_DETERMINE_VERSIONS", "TRUE"},
               {"AUI/NUM_FAILED_VERSION_CONTACT", "0"},
               {"AUI/CAN_DOWNLOAD_FILES", "TRUE"},
               {"AUI/NUM_FAILED_DOWNLOAD_NEW_FILES", "0"},
               {"AUI/LAST_DOWNLOAD", "<absent>"},
               {"AUI/CAN_DOWNLOAD_CLIENT_CODE", "<absent>"},
               {"LATEST_CLIENT_VERSION/CURRENT_VERSION", "2"},
               {"CLIENT_VERSION/CURRENT_CLASS_VERSION", "1"},
               {"ERROR/LAST_ERROR_STATUS", "esNoError"}},
              2,
              1});
}

// Installed data 3 against a latest of 6: the panel counts 3 updates and patches 4, 5 and 6
// install in order. The version file reads 3 before the first step and 6 at the closing line, so
// it advances one patch at a time. Answering Yes to the news question opens the news page under
// the web base.
TEST(UpdateSequenceTest, InstallsEachMissingPatchInTurnThenOffersTheNews) {
  Rig rig;
  rig.PublishPatches(rig.webRepo, 1, 6);
  rig.PublishPatches(rig.updateRepo, 1, 6);
  rig.Publish(rig.updateRepo, "vrhc1.ecd", ClientCode(1));
  std::vector<std::string> versionFileAtEachUpdate;
  rig.prepare = [&](test::ProgramDirFixture& program) {
    SetVersions(program, 3, 1);
    program.view.yesNoAnswers = {true};
    // onCall sees every recorded view call; the version file is sampled at each progress step and
    // at the closing line.
    program.view.onCall = [&program, &versionFileAtEachUpdate](const std::string& call) {
      if (call.starts_with("SetCurrentUpdate") || call.starts_with("ShowClosingLine")) {
        versionFileAtEachUpdate.push_back(ReadFile(program.dir / "vrh.dat"));
      }
    };
  };
  UpdateSequence(rig.Start(std::nullopt)).Run();
  Check(rig, {{"ShowPanel(3, " + kDataTitle + ", Web.Example)", "SetCurrentUpdate(1)",
               "SetCurrentUpdate(2)", "SetCurrentUpdate(3)", "ShowClosingLine(Download Complete)",
               "HideProgressParts", kNews + " -> Yes", "ShowUpdateNewsPage(<WEB>update_news.html)",
               "LaunchGame"},
              {{"AUI/LAST_DOWNLOAD", "WEB.EXAMPLE"},
               {"AUI/CAN_DOWNLOAD_FILES", "TRUE"},
               {"CLIENT_VERSION/CURRENT_VERSION", "6"},
               {"ERROR/LAST_ERROR_STATUS", "esNoError"}},
              6,
              1});
  using S = ScriptedUpdateServer;
  EXPECT_EQ(versionFileAtEachUpdate,
            (std::vector<std::string>{S::Int(3), S::Int(4), S::Int(5), S::Int(6)}));
  for (int v = 4; v <= 6; ++v) {
    EXPECT_EQ(ReadFile(rig.program->dir / ("data/patch" + std::to_string(v) + ".txt")),
              "patch " + std::to_string(v));
  }
  // No patch at or below the installed version 3 is installed again.
  EXPECT_FALSE(std::filesystem::exists(rig.program->dir / "data/patch3.txt"));
  // The fake view was polled at least once during the run.
  EXPECT_GT(rig.program->view.polls, 0);
}

// The web repository lacks vrh5.ecd. Patch 4 comes from the web, patch 5 fails there and is
// retried from the update server, and patch 6 also comes from the update server even though the
// web has it. Step 2 repeats for the retry.
TEST(UpdateSequenceTest, APatchMissingOnTheWebServerComesFromTheUpdateServer) {
  Rig rig;
  rig.PublishPatches(rig.webRepo, 1, 4);
  rig.Publish(rig.webRepo, "vrh6.ecd", DataPatch(6));
  rig.PublishPatches(rig.updateRepo, 1, 6);
  rig.Publish(rig.updateRepo, "vrhc1.ecd", ClientCode(1));
  std::vector<std::string> lastDownload;
  rig.prepare = [&](test::ProgramDirFixture& program) {
    SetVersions(program, 3, 1);
    program.view.onCall = [&program, &lastDownload](const std::string& call) {
      // LAST_DOWNLOAD already names the current source when each step's progress is shown, as the
      // expected list below records.
      if (call.starts_with("SetCurrentUpdate")) {
        lastDownload.push_back(call + " " + program.Setting("AUI", "LAST_DOWNLOAD"));
      }
    };
  };
  UpdateSequence(rig.Start(std::nullopt)).Run();
  Check(rig, {{"ShowPanel(3, " + kDataTitle + ", Web.Example)", "SetCurrentUpdate(1)",
               "SetCurrentUpdate(2)", "SetSource(Update.Example)", "SetCurrentUpdate(2)",
               "SetCurrentUpdate(3)", "ShowClosingLine(Download Complete)", "HideProgressParts",
               kNews + " -> No", "LaunchGame"},
              {{"AUI/LAST_DOWNLOAD", "UPDATE.EXAMPLE"},
               {"AUI/CAN_DOWNLOAD_FILES", "TRUE"},
               {"AUI/NUM_FAILED_DOWNLOAD_NEW_FILES", "0"}},
              6,
              1});
  EXPECT_EQ(lastDownload,
            (std::vector<std::string>{
                "SetCurrentUpdate(1) WEB.EXAMPLE", "SetCurrentUpdate(2) WEB.EXAMPLE",
                "SetCurrentUpdate(2) UPDATE.EXAMPLE", "SetCurrentUpdate(3) UPDATE.EXAMPLE"}));
  EXPECT_EQ(ReadFile(rig.program->dir / "data/patch5.txt"), "patch 5");
}

// Data 2 is current and the client code is 1 against 3. The panel opens for one update under the
// data title, then switches to the client-code title. vrhc3.ecd is installed as vrhc.ecd, and the
// client version file becomes 3.
TEST(UpdateSequenceTest, OnlyTheClientCodeOutOfDate) {
  Rig rig;
  rig.PublishPatches(rig.updateRepo, 1, 2);
  const std::string client = ClientCode(3);
  rig.Publish(rig.webRepo, "vrhc3.ecd", client);
  rig.Publish(rig.updateRepo, "vrhc3.ecd", client);
  rig.prepare = [](test::ProgramDirFixture& program) { SetVersions(program, 2, 1); };
  UpdateSequence(rig.Start(std::nullopt)).Run();
  Check(rig, {{"ShowPanel(1, " + kDataTitle + ", Web.Example)", "SetTitle(" + kClientTitle + ")",
               "SetCurrentUpdate(1)", "ShowClosingLine(Download Complete)", "HideProgressParts",
               kNews + " -> No", "LaunchGame"},
              {{"AUI/LAST_DOWNLOAD", "WEB.EXAMPLE"},
               {"AUI/CAN_DOWNLOAD_CLIENT_CODE", "TRUE"},
               {"AUI/NUM_FAILED_CLIENT_DOWNLOAD", "0"},
               {"CLIENT_VERSION/CURRENT_CLASS_VERSION", "3"}},
              2,
              3});
  EXPECT_EQ(ReadFile(rig.program->dir / "vrhc.ecd"), client);
}

// An update server that accepts and says nothing: the window handles its events all through the
// ping's wait, and the wait ends when the server hangs up.
TEST(UpdateSequenceTest, TheWindowHandlesItsEventsWhileASilentServerKeepsThePingWaiting) {
  // The silent peer holds the connection until hangUp is set, and the view sets it on its fifth
  // pending-events call. The ping can therefore only end if events were handled while it waited.
  std::atomic<bool> hangUp = false;
  test::ScriptedPeer silent([&hangUp](test::PeerConnection& client) {
    client.waitFor([&hangUp] { return hangUp.load(); });
  });
  Rig rig;
  rig.configure = [&silent](Deployment& deployment) { deployment.updatePort = silent.port(); };
  Launcher& launcher = rig.Start(std::nullopt, false);
  test::FakeView& view = rig.program->view;
  view.onPendingEvents = [&] {
    if (view.pendingEventCalls == 5) hangUp = true;
  };
  UpdateSequence(launcher).Run();
  // At least five calls: the fifth is the one that let the peer hang up.
  EXPECT_GE(view.pendingEventCalls, 5);
  // The hang-up without an answer counts as one failed ping.
  EXPECT_EQ(rig.program->Setting("AUI", "NUM_FAILED_PINGS"), "1");
}

// A web server that trickles the package fails once the rate floor's window has passed, and
// the client code comes from the update server as after any failed download.
TEST(UpdateSequenceTest, ATricklingWebServerGivesWayToTheUpdateServer) {
  // The peer promises 100000 bytes and delivers them slowly. With the deployment's rate floor set
  // to 1024 over a window of 1, the web download fails and the client code is taken from the
  // update server.
  test::ScriptedPeer trickler([](test::PeerConnection& client) {
    client.receiveHttpHead();
    client.send("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n");
    client.trickle(std::vector<uint8_t>(100000, 'x'), 50);
  });
  Rig rig;
  rig.PublishPatches(rig.updateRepo, 1, 2);
  const std::string client = ClientCode(3);
  rig.Publish(rig.updateRepo, "vrhc3.ecd", client);
  rig.configure = [&trickler](Deployment& deployment) {
    deployment.webHost = "127.0.0.1:" + std::to_string(trickler.port());
    deployment.lowSpeedLimit = 1024;
    deployment.lowSpeedTime = 1;
  };
  rig.prepare = [](test::ProgramDirFixture& program) { SetVersions(program, 2, 1); };
  UpdateSequence(rig.Start(std::nullopt)).Run();
  // LAST_DOWNLOAD naming the update server, and the installed client code, show that the fallback
  // was taken.
  EXPECT_EQ(rig.program->Setting("AUI", "LAST_DOWNLOAD"), "UPDATE.EXAMPLE");
  EXPECT_EQ(ReadFile(rig.program->dir / "vrhc.ecd"), client);
  EXPECT_EQ(ReadFile(ResolveNoCase(rig.program->dir.path(), "VRHC.dat")),
            ScriptedUpdateServer::Int(3));
  EXPECT_EQ(rig.program->view.calls.back(), "LaunchGame");
}

// Versions at the ends of their range: the count is right, with no overflow on the way.
TEST(UpdateSequenceTest, VersionsFarApartAreCountedIn64Bits) {
  Rig rig;
  // Installed data −1 against a latest of INT32_MAX puts the numbers at the ends of the int32_t
  // range. The package fetch hangs up, so nothing installs, and only the counts are checked.
  rig.prepare = [](test::ProgramDirFixture& program) { SetVersions(program, -1, 1); };
  UpdateSequence(rig.Start(std::map<int32_t, ScriptedUpdateServer::Answer>{
                     {protocol::kPing, Reply(ScriptedUpdateServer::String("127.0.0.1"))},
                     {protocol::kLauncherVersion, Reply(LauncherVersion(0, 0, 0, 0))},
                     {protocol::kLatestVersion, Latest({{"vrh", INT32_MAX}, {"vrhc", 2}})},
                     {protocol::kFetchPackage, Hangs()}}))
      .Run();
  ASSERT_FALSE(rig.program->view.calls.empty());
  // The panel count and the stored latest version are expected to be INT32_MAX exactly.
  EXPECT_EQ(rig.program->view.calls.front(),
            "ShowPanel(" + std::to_string(INT32_MAX) + ", " + kDataTitle + ", Web.Example)");
  EXPECT_EQ(rig.program->Setting("LATEST_CLIENT_VERSION", "CURRENT_VERSION"),
            std::to_string(INT32_MAX));
}

// The failure counter starts at 2. The web repository is empty and the scripted fetch hangs up, so
// the client code fails from both sources. Step 1 is shown twice, the counter reaches 3, and
// vrhc.ecd is never created.
TEST(UpdateSequenceTest, ClientCodeFailingFromBothSources) {
  Rig rig;
  rig.prepare = [](test::ProgramDirFixture& program) {
    SetVersions(program, 2, 1);
    program.SetSetting("AUI", "NUM_FAILED_CLIENT_DOWNLOAD", "2");
  };
  UpdateSequence(rig.Start(std::map<int32_t, ScriptedUpdateServer::Answer>{
                     {protocol::kPing, Reply(ScriptedUpdateServer::String("127.0.0.1"))},
                     {protocol::kLauncherVersion, Reply(LauncherVersion(0, 0, 0, 0))},
                     {protocol::kLatestVersion, Latest({{"vrh", 2}, {"vrhc", 2}})},
                     {protocol::kFetchPackage, Hangs()}}))
      .Run();
  Check(rig, {{"ShowPanel(1, " + kDataTitle + ", Web.Example)", "SetTitle(" + kClientTitle + ")",
               "SetCurrentUpdate(1)", "SetCurrentUpdate(1)",
               "ShowClosingLine(Failed to download needed files)", "Sleep(500)",
               "HideProgressParts", "ShowUpdaterErrorDialog -> Cancel", "LaunchGame"},
              {{"AUI/LAST_DOWNLOAD", "COULD_NOT_DOWNLOAD"},
               {"AUI/NUM_FAILED_CLIENT_DOWNLOAD", "3"},
               {"AUI/CAN_DOWNLOAD_FILES", "TRUE"},
               {"AUI/CAN_DOWNLOAD_CLIENT_CODE", "<absent>"},
               {"ERROR/LAST_ERROR_STATUS", "esCouldNotDownloadNewClientCode"}},
              2,
              1});
  EXPECT_FALSE(std::filesystem::exists(rig.program->dir / "vrhc.ecd"));
}

// The installed data version is never lowered; the client code comes without a display.
// A data patch whose one file is named name.
std::string PatchNaming(std::string_view name) {
  // Builds a package with one record and one file by hand, and applies Scramble before taking the
  // bytes, so the test chooses the stored file name exactly.
  CStream stream = test::Packed().Root("").Record("", 0).Files(1).File("", name, "x").Stream();
  stream.Scramble();
  return {stream.Bytes().begin(), stream.Bytes().end()};
}

// A package that arrived whole but is refused for what it holds fails from each source, installs
// nothing, and the dialog says which package and why.
TEST(UpdateSequenceTest, ARefusedOrDamagedPackageIsAFailedDownloadThatSaysWhy) {
  // Each case is published on both sources, so it is refused twice and the run ends as a failed
  // data download. The last case cuts two bytes off a good patch, so it is damaged rather than
  // refused.
  const std::string patch = DataPatch(1);
  const std::pair<std::string, std::string> cases[] = {
      {PatchNaming("CON"), "vrh1.ecd: a device name in package path: CON"},
      {PatchNaming("name."), "vrh1.ecd: a trailing dot or blank in package path: name."},
      {PatchNaming("VRH.CFG"),
       "vrh1.ecd: package path names the launcher's settings file, which only the launcher "
       "writes: VRH.CFG"},
      {patch.substr(0, patch.size() - 2), "vrh1.ecd is damaged: unexpected end of data"},
  };
  for (const auto& [package, why] : cases) {
    SCOPED_TRACE(why);
    Rig rig;
    rig.Publish(rig.webRepo, "vrh1.ecd", package);
    rig.Publish(rig.updateRepo, "vrh1.ecd", package);
    rig.prepare = [](test::ProgramDirFixture& program) { SetVersions(program, 0, 0); };
    // Snapshots the program directory without vrh.cfg, which holds the settings the run is
    // expected to change.
    const auto before = [&rig] {
      auto files = test::Snapshot(rig.program->dir.path());
      files.erase("vrh.cfg");
      return files;
    };
    Launcher& launcher = rig.Start(std::nullopt);
    // Taken after Start and before Run, so the comparison covers only what Run did.
    const auto installed = before();
    UpdateSequence(launcher).Run();
    EXPECT_EQ(rig.program->Setting("ERROR", "LAST_ERROR_STATUS"), "esCouldNotDownloadNewFiles");
    EXPECT_EQ(rig.program->Setting("AUI", "LAST_DOWNLOAD"), "COULD_NOT_DOWNLOAD");
    EXPECT_EQ(before(), installed);
    ASSERT_FALSE(rig.program->view.errorDialogLines.empty());
    // The dialog's last line carries the reason, prefixed with the refusal text.
    EXPECT_EQ(rig.program->view.errorDialogLines.back(), "A downloaded file was refused: " + why);
  }
}

// Installed data 5 is above the latest 3, so no data patch is offered and the version file keeps
// 5. Client code 0 against vrhc1 downloads with a title and one progress step only: no panel, no
// closing line and no news question.
TEST(UpdateSequenceTest, LatestDataVersionLowerThanInstalled) {
  Rig rig;
  rig.PublishPatches(rig.updateRepo, 1, 3);
  rig.Publish(rig.updateRepo, "vrhc1.ecd", ClientCode(1));
  rig.Publish(rig.webRepo, "vrhc1.ecd", ClientCode(1));
  rig.prepare = [](test::ProgramDirFixture& program) { SetVersions(program, 5, 0); };
  UpdateSequence(rig.Start(std::nullopt)).Run();
  Check(rig, {{"SetTitle(" + kClientTitle + ")", "SetCurrentUpdate(1)", "LaunchGame"},
              {{"LATEST_CLIENT_VERSION/CURRENT_VERSION", "3"},
               {"CLIENT_VERSION/CURRENT_VERSION", "5"},
               {"AUI/CAN_DOWNLOAD_FILES", "TRUE"},
               {"AUI/CAN_DOWNLOAD_CLIENT_CODE", "TRUE"}},
              5,
              1});
}

// The vrhc query closes unanswered. The version-contact count stays at its prepared 3, and the
// stored latest version stays 0. The status records that the versions could not be determined.
TEST(UpdateSequenceTest, LatestClientCodeQueryFailing) {
  Rig rig;
  rig.prepare = [](test::ProgramDirFixture& program) {
    program.SetSetting("AUI", "NUM_FAILED_VERSION_CONTACT", "3");
  };
  UpdateSequence(rig.Start(std::map<int32_t, ScriptedUpdateServer::Answer>{
                     {protocol::kPing, Reply(ScriptedUpdateServer::String("127.0.0.1"))},
                     {protocol::kLauncherVersion, Reply(LauncherVersion(0, 0, 0, 0))},
                     {protocol::kLatestVersion, Latest({{"vrh", 2}, {"vrhc", std::nullopt}})}}))
      .Run();
  Check(rig, {{"ShowUpdaterErrorDialog -> Cancel", "LaunchGame"},
              {{"AUI/NUM_FAILED_VERSION_CONTACT", "3"},
               {"AUI/CAN_DETERMINE_VERSIONS", "<absent>"},
               {"LATEST_CLIENT_VERSION/CURRENT_VERSION", "0"},
               {"ERROR/LAST_ERROR_STATUS", "esCouldNotContactAutoUpdater"}}});
}

// The failed ping is still counted, but no dialog is shown, and the stored status stays esNoError.
TEST(UpdateSequenceTest, SuppressedErrorDisplayWithAFailingPing) {
  Rig rig;
  rig.prepare = [](test::ProgramDirFixture& program) {
    program.SetSetting("OPTIONS", "DISABLE_ERROR_DISPLAY", "TRUE");
  };
  UpdateSequence(rig.Start(std::nullopt, false)).Run();
  Check(rig, {{"LaunchGame"},
              {{"AUI/NUM_FAILED_PINGS", "1"}, {"ERROR/LAST_ERROR_STATUS", "esNoError"}}});
}

// A second run in the same process does not repeat the first run's failure.
TEST(UpdateSequenceTest, EachRunStartsWithoutAnError) {
  // A stale status is set before Run. After the failing ping, the status is the ping error
  // instead. The display is disabled, so no dialog result is needed.
  Rig rig;
  Launcher& launcher = rig.Start(std::nullopt, false);
  launcher.State().ErrorStatus = ErrorStatus::esCouldNotDownloadNewFiles;
  rig.program->SetSetting("OPTIONS", "DISABLE_ERROR_DISPLAY", "TRUE");
  UpdateSequence(launcher).Run();
  EXPECT_EQ(launcher.State().ErrorStatus, ErrorStatus::esCouldNotPingAutoUpdateServer);
}

// Asked to close while the web server holds the data patch's request: the transfer stops, the
// sequence ends with LauncherClosing at once, and the installation is as before: no patch, no
// staging directory, no failure recorded, the update server never asked for the package, no game.
TEST(UpdateSequenceTest, AskedToCloseDuringADownloadItStopsAndLeavesTheInstallationAsItWas) {
  // The peer reads the request, flags it, then holds the connection until the launcher closes it.
  // The hook requests the close only after the flag is set, so the close always comes during the
  // transfer.
  std::atomic<bool> requested = false;
  test::ScriptedPeer web([&requested](test::PeerConnection& client) {
    client.receiveHttpHead();
    requested = true;
    client.waitForClientClose();
  });
  Rig rig;
  rig.PublishPatches(rig.updateRepo, 1, 1);
  rig.configure = [&web](Deployment& deployment) {
    deployment.webHost = "127.0.0.1:" + std::to_string(web.port());
  };
  Launcher& launcher = rig.Start(std::nullopt);
  rig.program->view.onPendingEvents = [&] {
    if (requested) launcher.RequestClose();
  };

  EXPECT_THROW(UpdateSequence(launcher).Run(), LauncherClosing);

  // The calls stop at the first progress step, and the failure keys stay absent rather than being
  // recorded.
  Check(rig, {{"ShowPanel(1, " + kDataTitle + ", Web.Example)", "SetCurrentUpdate(1)"},
              {{"AUI/NUM_FAILED_DOWNLOAD_NEW_FILES", "<absent>"},
               {"AUI/CAN_DOWNLOAD_FILES", "<absent>"},
               {"ERROR/LAST_ERROR_STATUS", "<absent>"}}});
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(rig.program->dir.path())) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  // Exactly these four names remain: no data folder from the patch and no staging directory.
  EXPECT_EQ(names, (std::vector<std::string>{"Log", "vrh.cfg", "vrh.dat", "vrhc.dat"}));
}

// The news question was up when the close came: whatever the answer, the game does not start.
TEST(UpdateSequenceTest, AskedToCloseWhileTheNewsQuestionIsUpNothingStartsAfterIt) {
  // The close is requested inside the news question's call. The recorded answer is No, and the
  // sequence throws LauncherClosing instead of launching, with patch 1 already installed.
  Rig rig;
  rig.PublishPatches(rig.webRepo, 1, 1);
  rig.PublishPatches(rig.updateRepo, 1, 1);
  Launcher& launcher = rig.Start(std::nullopt);
  rig.program->view.onCall = [&launcher](const std::string& call) {
    if (call.starts_with(kNews)) launcher.RequestClose();
  };

  EXPECT_THROW(UpdateSequence(launcher).Run(), LauncherClosing);

  EXPECT_EQ(rig.program->view.calls.back(), kNews + " -> No");
  EXPECT_EQ(ReadFile(rig.program->dir / "data/patch1.txt"), "patch 1");
}

// The bytes of name's signature file by key.
std::string Signature(const SecretKey& key, const std::string& name, const std::string& bytes) {
  // The name is signed along with the bytes. A signature made under one file name therefore fails
  // for another, as the "another file's signature" cases expect.
  SignedMessage message(name);
  message.Update(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
  const std::vector<uint8_t> signature = message.Sign(key);
  return {signature.begin(), signature.end()};
}

// The launcher rows: local versions against a server launcher 1.2.0.5.
class SelfReplacementTest : public testing::Test {
 protected:
  void SetUp() override { served = test::VersionedProgram("1.2.0.5"); }

  // The swapper stand-in reports its working directory and arguments.
  void InstallSwapper(test::ProgramDirFixture& program, const test::Fifo& fifo) {
    test::WriteScript(program.dir / std::string(kPatchSwapper),
                      "echo \"$PWD $#:$1:$2\" > '" + fifo.path().string() + "'\n");
  }

  test::TempDir scratch;
  std::string served;
};

TEST_F(SelfReplacementTest, ANewerServerLauncherIsDownloadedAndTheSwapperStarted) {
  for (const char* local : {"1.2.0.4", "1.1.9.9"}) {
    SCOPED_TRACE(local);
    Rig row;
    row.Publish(row.webRepo, "VRH.exe", served);
    row.Publish(row.updateRepo, "VRH.exe", served);
    test::Fifo swapper(scratch / (std::string("swapper-") + local));
    row.prepare = [&](test::ProgramDirFixture& program) {
      WriteFile(program.dir / "vrh.exe", test::VersionedProgram(local));
      InstallSwapper(program, swapper);
    };
    const UpdateOutcome outcome = UpdateSequence(row.Start(std::nullopt)).Run();
    EXPECT_TRUE(outcome.launcherReplaced);
    EXPECT_FALSE(outcome.gameStarted);
    Check(row, {{"ShowPanel(1, Downloading latest VRH.exe file, Web.Example)",
                 "ShowClosingLine(Download Complete)", "HideProgressParts",
                 "ShowMessage(" + std::string(kRestartMessage) + ")", "CloseMainWindow"},
                {{"AUI/LAST_DOWNLOAD", "WEB.EXAMPLE"},
                 {"AUI/DOWNLOADED_EXE", "TRUE"},
                 {"AUI/NUM_FAILED_EXE_DOWNLOADS", "0"},
                 {"CLIENT_VERSION/CURRENT_VERSION", "<absent>"},
                 {"ERROR/LAST_ERROR_STATUS", "<absent>"}}});
    EXPECT_EQ(ReadFile(row.program->dir / "VRH"), served);
    EXPECT_EQ(swapper.ReadAll(),
              row.program->dir.path().string() + " 2:" + std::to_string(getpid()) + ":vrh\n");
  }
}

TEST_F(SelfReplacementTest, AnEqualOrNewerLocalLauncherStays) {
  for (const char* local : {"1.2.0.5", "1.3.0.0"}) {
    SCOPED_TRACE(local);
    Rig row;
    row.Publish(row.updateRepo, "VRH.exe", served);
    row.prepare = [&](test::ProgramDirFixture& program) {
      WriteFile(program.dir / "vrh.exe", test::VersionedProgram(local));
    };
    const UpdateOutcome outcome = UpdateSequence(row.Start(std::nullopt)).Run();
    EXPECT_TRUE(outcome.gameStarted);
    EXPECT_FALSE(outcome.launcherReplaced);
    Check(row, {{"LaunchGame"}, {{"AUI/DOWNLOADED_EXE", "<absent>"}}});
    EXPECT_FALSE(std::filesystem::exists(row.program->dir / "VRH"));
  }
}

// The web repository has no VRH.exe and the scripted fetch hangs up, so both sources fail. The
// counter goes from 1 to 2, and no VRH file is left.
TEST_F(SelfReplacementTest, DownloadFailingFromBothSources) {
  Rig row;  // no VRH.exe on the web server
  test::Fifo swapper(scratch / "swapper");
  row.prepare = [&](test::ProgramDirFixture& program) {
    WriteFile(program.dir / "vrh.exe", test::VersionedProgram("1.2.0.4"));
    InstallSwapper(program, swapper);
    program.SetSetting("AUI", "NUM_FAILED_EXE_DOWNLOADS", "1");
  };
  UpdateSequence(row.Start(std::map<int32_t, ScriptedUpdateServer::Answer>{
                     {protocol::kPing, Reply(ScriptedUpdateServer::String("127.0.0.1"))},
                     {protocol::kLauncherVersion, Reply(LauncherVersion(1, 2, 0, 5))},
                     {protocol::kFetchLauncher, Hangs()}}))
      .Run();
  Check(row, {{"ShowPanel(1, Downloading latest VRH.exe file, Web.Example)",
               "SetSource(Update.Example)", "ShowClosingLine(Failed To Download)", "Sleep(500)",
               "HideProgressParts", "ShowUpdaterErrorDialog -> Cancel", "LaunchGame"},
              {{"AUI/LAST_DOWNLOAD", "COULD_NOT_DOWNLOAD"},
               {"AUI/NUM_FAILED_EXE_DOWNLOADS", "2"},
               {"AUI/DOWNLOADED_EXE", "<absent>"},
               {"CLIENT_VERSION/CURRENT_VERSION", "0"},
               {"ERROR/LAST_ERROR_STATUS", "esCouldNotDownloadNewExe"}}});
  EXPECT_FALSE(std::filesystem::exists(row.program->dir / "VRH"));
}

// An older launcher on the web server than the update server announces (a replayed release) is
// a failed download from there; the update server's own is taken. When both are old, the
// dialog says why.
TEST_F(SelfReplacementTest, AnOlderLauncherThanAnnouncedIsRefused) {
  const std::string old = test::VersionedProgram("1.2.0.4");
  {
    Rig row;
    row.Publish(row.webRepo, "VRH.exe", old);
    row.Publish(row.updateRepo, "VRH.exe", served);
    test::Fifo swapper(scratch / "replayed-web");
    row.prepare = [&](test::ProgramDirFixture& program) {
      WriteFile(program.dir / "vrh.exe", test::VersionedProgram("1.2.0.3"));
      InstallSwapper(program, swapper);
    };
    EXPECT_TRUE(UpdateSequence(row.Start(std::nullopt)).Run().launcherReplaced);
    EXPECT_EQ(row.program->Setting("AUI", "LAST_DOWNLOAD"), "UPDATE.EXAMPLE");
    EXPECT_EQ(ReadFile(row.program->dir / "VRH"), served);
    EXPECT_EQ(swapper.ReadAll(),
              row.program->dir.path().string() + " 2:" + std::to_string(getpid()) + ":vrh\n");
  }
  Rig row;
  row.Publish(row.webRepo, "VRH.exe", old);
  row.prepare = [&](test::ProgramDirFixture& program) {
    WriteFile(program.dir / "vrh.exe", test::VersionedProgram("1.2.0.3"));
  };
  UpdateSequence(row.Start(std::map<int32_t, ScriptedUpdateServer::Answer>{
                     {protocol::kPing, Reply(ScriptedUpdateServer::String("127.0.0.1"))},
                     {protocol::kLauncherVersion, Reply(LauncherVersion(1, 2, 0, 5))},
                     {protocol::kFetchLauncher, Reply(old)}}))
      .Run();
  EXPECT_EQ(row.program->Setting("ERROR", "LAST_ERROR_STATUS"), "esCouldNotDownloadNewExe");
  EXPECT_FALSE(std::filesystem::exists(row.program->dir / "VRH"));
  ASSERT_FALSE(row.program->view.errorDialogLines.empty());
  EXPECT_EQ(row.program->view.errorDialogLines.back(),
            "A downloaded file was refused: VRH.exe is version 1.2.0.4, older than the version "
            "1.2.0.5 the update server announced");
}

// The game-server monitor may have settled on another game host (the address published on the
// web server, or the fallback): the launcher's download from the update server goes there, while
// the version question goes to the update server the deployment names.
TEST_F(SelfReplacementTest, TheDownloadFromTheUpdateServerGoesToTheGameHost) {
  Rig row;  // the web server has no launcher
  row.Publish(row.updateRepo, "VRH.exe", test::VersionedProgram("1.2.0.4"));
  test::Fifo swapper(scratch / "swapper");
  row.prepare = [&](test::ProgramDirFixture& program) {
    WriteFile(program.dir / "vrh.exe", test::VersionedProgram("1.2.0.3"));
    InstallSwapper(program, swapper);
    program.state.GameHost = "127.0.0.2";
  };
  Launcher& launcher = row.Start(std::nullopt);
  const test::TempDir gameHostRepo;
  WriteFile(gameHostRepo / "VRH.exe", served);
  server::ServerOptions options;
  options.repoDir = gameHostRepo.path();
  options.bindAddress = "127.0.0.2";
  // The game host listens on the same port number that the launcher uses for its update server,
  // read from the launcher's state after Start.
  options.updatePort = static_cast<uint16_t>(launcher.State().UpdatePort);
  options.gamePort = 0;
  options.httpPort = std::nullopt;
  options.log = [](std::string_view) {};
  server::ReferenceServer gameHost(options);
  gameHost.Start();
  EXPECT_TRUE(UpdateSequence(launcher).Run().launcherReplaced);
  EXPECT_EQ(ReadFile(row.program->dir / "VRH"), served);
  EXPECT_EQ(row.program->Setting("AUI", "LAST_DOWNLOAD"), "UPDATE.EXAMPLE");
}

// With a key, the launcher's signature decides whether the swapper ever sees it.
TEST_F(SelfReplacementTest, WithAKeyOnlyASignedLauncherReachesTheSwapper) {
  const SecretKey key = SecretKey::Generate();
  // One signature, over the served bytes, is published beside every variant. The tampered run
  // therefore pairs changed bytes with a valid signature of the original.
  const std::string signature = Signature(key, "VRH.exe", served);
  // Both sources serve bytes as VRH.exe beside the signature of the launcher as built.
  const auto run = [&](Rig& row, const std::string& bytes, test::Fifo& swapper) {
    for (const test::TempDir* repo : {&row.webRepo, &row.updateRepo}) {
      WriteFile(*repo / "VRH.exe", bytes);
      WriteFile(*repo / "VRH.exe.sig", signature);
    }
    row.prepare = [&](test::ProgramDirFixture& program) {
      WriteFile(program.dir / "vrh.exe", test::VersionedProgram("1.2.0.4"));
      InstallSwapper(program, swapper);
      program.state.deployment.publicKeys = {key.Public()};
    };
    UpdateSequence(row.Start(std::nullopt)).Run();
  };
  {
    Rig row;
    test::Fifo swapper(scratch / "signed");
    run(row, served, swapper);
    EXPECT_EQ(ReadFile(row.program->dir / "VRH"), served);
    EXPECT_EQ(swapper.ReadAll(),
              row.program->dir.path().string() + " 2:" + std::to_string(getpid()) + ":vrh\n");
  }
  Rig row;
  test::Fifo swapper(scratch / "tampered");
  // The served bytes with "tampered" appended fail from both sources. The failure counter starts
  // absent and reaches 1.
  run(row, served + "tampered", swapper);
  Check(row, {{"ShowPanel(1, Downloading latest VRH.exe file, Web.Example)",
               "SetSource(Update.Example)", "ShowClosingLine(Failed To Download)", "Sleep(500)",
               "HideProgressParts", "ShowUpdaterErrorDialog -> Cancel", "LaunchGame"},
              {{"AUI/LAST_DOWNLOAD", "COULD_NOT_DOWNLOAD"},
               {"AUI/NUM_FAILED_EXE_DOWNLOADS", "1"},
               {"AUI/DOWNLOADED_EXE", "<absent>"},
               {"ERROR/LAST_ERROR_STATUS", "esCouldNotDownloadNewExe"}}});
  EXPECT_FALSE(std::filesystem::exists(row.program->dir / "VRH"));
  ASSERT_FALSE(row.program->view.errorDialogLines.empty());
  EXPECT_EQ(row.program->view.errorDialogLines.back(),
            "A downloaded file was refused: signature does not match VRH.exe: the file was "
            "changed or the signature is another file's");
}

// Deployments with PUBLIC_KEY: every file must come with the operator's signature.
class SignedUpdateTest : public testing::Test {
 protected:
  // Publishes the file and its signature by the operator.
  void PublishSigned(const test::TempDir& repo, const std::string& name,
                     const std::string& bytes) const {
    // The signature goes beside the file under the file's name plus ".sig".
    WriteFile(repo / name, bytes);
    WriteFile(repo / (name + ".sig"), Signature(key, name, bytes));
  }
  // Runs the sequence on an installation with these versions that trusts another key as well as
  // the operator's, as while rotating.
  void RunTrusting(Rig& rig, int data, int client,
                   std::optional<std::map<int32_t, ScriptedUpdateServer::Answer>> script = {}) {
    // The operator's key is listed second, after a fresh key, so an accepted file shows that a
    // signature by any trusted key is enough.
    rig.prepare = [this, data, client](test::ProgramDirFixture& program) {
      program.state.deployment.publicKeys = {SecretKey::Generate().Public(), key.Public()};
      SetVersions(program, data, client);
    };
    UpdateSequence(rig.Start(std::move(script))).Run();
  }
  // The dialog's last line names the refused signature.
  static void ExpectRefusal(const Rig& rig, const std::string& text) {
    const std::vector<std::string>& lines = rig.program->view.errorDialogLines;
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find(text), std::string::npos) << lines.back();
  }

  // gtest builds a new fixture for each test, so each test signs with its own key.
  SecretKey key = SecretKey::Generate();
};

// Installed 1 and 1 against a latest data 3 and client 2, with every file signed. Two data patches
// and the client code install, and the title switches to client code before the third step.
TEST_F(SignedUpdateTest, ACorrectlySignedChainInstalls) {
  Rig rig;
  const std::string client = ClientCode(2);
  for (const test::TempDir* repo : {&rig.webRepo, &rig.updateRepo}) {
    for (int v = 1; v <= 3; ++v) {
      PublishSigned(*repo, "vrh" + std::to_string(v) + ".ecd", DataPatch(v));
    }
    PublishSigned(*repo, "vrhc2.ecd", client);
  }
  RunTrusting(rig, 1, 1);
  Check(rig, {{"ShowPanel(3, " + kDataTitle + ", Web.Example)", "SetCurrentUpdate(1)",
               "SetCurrentUpdate(2)", "SetTitle(" + kClientTitle + ")", "SetCurrentUpdate(3)",
               "ShowClosingLine(Download Complete)", "HideProgressParts", kNews + " -> No",
               "LaunchGame"},
              {{"AUI/LAST_DOWNLOAD", "WEB.EXAMPLE"},
               {"AUI/CAN_DOWNLOAD_FILES", "TRUE"},
               {"AUI/CAN_DOWNLOAD_CLIENT_CODE", "TRUE"},
               {"ERROR/LAST_ERROR_STATUS", "esNoError"}},
              3,
              2});
  EXPECT_EQ(ReadFile(rig.program->dir / "data/patch3.txt"), "patch 3");
  EXPECT_EQ(ReadFile(rig.program->dir / "vrhc.ecd"), client);
}

// Data patch 2 is refused from both sources: nothing of it is installed, and the failure is
// recorded as for any failed download, the dialog naming the signature.
TEST_F(SignedUpdateTest, ABadSignatureIsAFailedDownloadFromEachSource) {
  const std::string patch1 = DataPatch(1);
  const std::string patch2 = DataPatch(2);
  std::string flipped = patch2;
  // Flipping bit 0x20 of the middle byte changes the package but keeps its length.
  flipped[flipped.size() / 2] ^= 0x20;
  const std::string good = Signature(key, "vrh2.ecd", patch2);
  struct Case {
    const char* what;
    std::string package;    // served as vrh2.ecd
    std::string signature;  // served as vrh2.ecd.sig; empty: none
    std::string error;      // in the dialog's last line
  };
  const Case cases[] = {
      {"a flipped byte", flipped, good, "signature does not match vrh2.ecd"},
      {"another file's signature", patch2, Signature(key, "vrh1.ecd", patch1),
       "signature does not match vrh2.ecd"},
      {"no signature", patch2, "", "signature of vrh2.ecd missing"},
      {"a truncated signature", patch2, good.substr(0, good.size() - 1),
       "signature of vrh2.ecd is malformed"},
      {"another key", patch2, Signature(SecretKey::Generate(), "vrh2.ecd", patch2),
       "is by a key that is not trusted"},
      {"patch 1 served as patch 2", patch1, Signature(key, "vrh1.ecd", patch1),
       "signature does not match vrh2.ecd"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Rig rig;
    for (const test::TempDir* repo : {&rig.webRepo, &rig.updateRepo}) {
      PublishSigned(*repo, "vrh1.ecd", patch1);
      WriteFile(*repo / "vrh2.ecd", c.package);
      // An empty signature in a case means no .sig file is published at all.
      if (!c.signature.empty()) WriteFile(*repo / "vrh2.ecd.sig", c.signature);
    }
    // With data 1 installed, only vrh2.ecd is fetched. The failure concerns it alone, and
    // patch1.txt must not appear.
    RunTrusting(rig, 1, 0);
    Check(rig, {{"ShowPanel(1, " + kDataTitle + ", Web.Example)", "SetCurrentUpdate(1)",
                 "SetSource(Update.Example)", "SetCurrentUpdate(1)",
                 "ShowClosingLine(failed to download file(s))", "Sleep(500)", "HideProgressParts",
                 "ShowUpdaterErrorDialog -> Cancel", "LaunchGame"},
                {{"AUI/LAST_DOWNLOAD", "COULD_NOT_DOWNLOAD"},
                 {"AUI/NUM_FAILED_DOWNLOAD_NEW_FILES", "1"},
                 {"AUI/CAN_DOWNLOAD_FILES", "<absent>"},
                 {"ERROR/LAST_ERROR_STATUS", "esCouldNotDownloadNewFiles"}},
                1,
                0});
    EXPECT_FALSE(std::filesystem::exists(rig.program->dir / "data/patch2.txt"));
    EXPECT_FALSE(std::filesystem::exists(rig.program->dir / "data/patch1.txt"));
    ExpectRefusal(rig, c.error);
  }
}

// The web copy is signed by a key nobody trusts, so it is refused. The update server's copy,
// signed by the operator, installs, and the failure counter stays at 0.
TEST_F(SignedUpdateTest, APatchRefusedOnTheWebServerComesFromTheUpdateServer) {
  Rig rig;
  const std::string patch2 = DataPatch(2);
  WriteFile(rig.webRepo / "vrh2.ecd", patch2);
  WriteFile(rig.webRepo / "vrh2.ecd.sig", Signature(SecretKey::Generate(), "vrh2.ecd", patch2));
  PublishSigned(rig.updateRepo, "vrh2.ecd", patch2);
  RunTrusting(rig, 1, 0);
  Check(rig, {{"ShowPanel(1, " + kDataTitle + ", Web.Example)", "SetCurrentUpdate(1)",
               "SetSource(Update.Example)", "SetCurrentUpdate(1)",
               "ShowClosingLine(Download Complete)", "HideProgressParts", kNews + " -> No",
               "LaunchGame"},
              {{"AUI/LAST_DOWNLOAD", "UPDATE.EXAMPLE"},
               {"AUI/NUM_FAILED_DOWNLOAD_NEW_FILES", "0"},
               {"ERROR/LAST_ERROR_STATUS", "esNoError"}},
              2,
              0});
  EXPECT_EQ(ReadFile(rig.program->dir / "data/patch2.txt"), "patch 2");
}

// A scripted update server answering the signature command, for what the reference server never
// sends: a signed package announced as the other kind, a signature cut short on the wire.
TEST_F(SignedUpdateTest, WhatTheUpdateServerSaysCannotBendTheSignature) {
  const std::string client = ClientCode(2);
  const std::string signature = Signature(key, "vrhc2.ecd", client);
  using S = ScriptedUpdateServer;
  struct Case {
    const char* what;
    std::string fileName;  // the name the fetch reply gives
    std::string signature;
    std::string error;
  };
  const Case cases[] = {
      {"announced as a data patch", "vrh2.ecd", signature, "sent it as a data patch"},
      {"a signature cut short", "vrhc2.ecd", signature.substr(0, 60), "is malformed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Rig rig;  // nothing on the web server
    // The fetch reply gives package name, version, file name, size and bytes in the wire encoding;
    // each case varies only the file name.
    const std::string reply = S::String("vrhc") + S::Int(2) + S::String(c.fileName) +
                              S::Int(static_cast<int32_t>(client.size())) + client;
    // Installed data 0 equals the latest 0, so only the client code is fetched, and, with nothing
    // on the web server, only from the update server.
    RunTrusting(rig, 0, 1,
                std::map<int32_t, ScriptedUpdateServer::Answer>{
                    {protocol::kPing, Reply(S::String("127.0.0.1"))},
                    {protocol::kLauncherVersion, Reply(LauncherVersion(0, 0, 0, 0))},
                    {protocol::kLatestVersion, Latest({{"vrh", 0}, {"vrhc", 2}})},
                    {protocol::kFetchSignature, Reply(c.signature)},
                    {protocol::kFetchPackage, Reply(reply)}});
    Check(rig, {{"ShowPanel(1, " + kDataTitle + ", Web.Example)", "SetTitle(" + kClientTitle + ")",
                 "SetCurrentUpdate(1)", "SetCurrentUpdate(1)",
                 "ShowClosingLine(Failed to download needed files)", "Sleep(500)",
                 "HideProgressParts", "ShowUpdaterErrorDialog -> Cancel", "LaunchGame"},
                {{"AUI/LAST_DOWNLOAD", "COULD_NOT_DOWNLOAD"},
                 {"AUI/NUM_FAILED_CLIENT_DOWNLOAD", "1"},
                 {"ERROR/LAST_ERROR_STATUS", "esCouldNotDownloadNewClientCode"}},
                0,
                1});
    EXPECT_FALSE(std::filesystem::exists(rig.program->dir / "vrhc.ecd"));
    ExpectRefusal(rig, c.error);
  }
}

}  // namespace
}  // namespace vrh
