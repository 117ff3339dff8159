// The launcher's workers against the reference server and against a real nginx serving the
// same updates folder, as production serves it.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/CDirectory.h"
#include "core/CStream.h"
#include "core/FileHandle.h"
#include "core/LauncherState.h"
#include "core/TreePacker.h"
#include "net/CDownloadWebFileThread.h"
#include "net/CGetCurrentFileVersion.h"
#include "net/CGetLatestClassVersionThread.h"
#include "net/CGetLatestVersionThread.h"
#include "net/CPingThread.h"
#include "net/CRequestECDFileThread.h"
#include "net/WorkerThread.h"
#include "server/ReferenceServer.h"
#include "support/Nginx.h"
#include "support/QuietServerOptions.h"
#include "support/TempDir.h"

namespace vrh {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::Snapshot;
using test::TempDir;
using test::WriteFile;

// A scrambled package of the tree below dir, unpacking into root.
void WritePackage(const fs::path& dir, const std::string& root, const fs::path& file) {
  CStream package;
  TreePacker(package).Pack(dir, root);
  package.Scramble();
  WriteFileAtomically(file, package.Bytes());
}

enum class Source { kNginx, kReferenceWebFolder, kUpdateServer };

// The two web servers are one source to a worker.
DownloadSource DownloadSourceOf(Source source) {
  // Nginx and the reference web folder both map to kWebServer, so a worker cannot tell them apart;
  // which of the two answers depends only on the port that StateFor puts in webHost.
  return source == Source::kUpdateServer ? DownloadSource::kUpdateServer
                                         : DownloadSource::kWebServer;
}

// Each test gets a fresh repository folder that is served both by the reference server and by an
// nginx rooted at the same path, so both web sources read identical bytes.
class ServersTest : public testing::Test {
 protected:
  // The repository is filled before server.Start(), so the server never sees a half-built folder.
  ServersTest() {
    TempDir patch;
    WriteFile(patch / "Art/Units/knight.jpg", std::string(300000, '\x5a'));
    WriteFile(patch / "maps/north.map", "north");
    // An empty root unpacks the patch straight into the program directory, while the client code
    // below gets the "client\\" root.
    WritePackage(patch.path(), "", repo / "vrh12.ecd");
    // This is plain text rather than a package; the latest-version query must still answer 12, the
    // highest version present.
    WriteFile(repo / "vrh11.ecd", "not reached");
    TempDir client;
    WriteFile(client / "MainClass/StartUp.class", "class bytes");
    WritePackage(client.path(), "client\\", repo / "vrhc3.ecd");
    // The empty VRH.exe carries no version number;
    // ALauncherWithoutAVersionIsRefusedFromEverySource depends on that.
    WriteFile(repo / "VRH.exe", "");
    server.Start();
  }

  // A launcher state on a fresh program directory whose web server is the given source's.
  LauncherState StateFor(const fs::path& programDir, Source source) const {
    Deployment deployment;
    deployment.updateHost = "127.0.0.1";
    deployment.updatePort = server.UpdatePort();
    // Only the web host follows the source; the update host and port always point at the reference
    // server, which is what kUpdateServer downloads use.
    deployment.webHost =
        "127.0.0.1:" + std::to_string(source == Source::kNginx ? nginx.port() : server.HttpPort());
    return LauncherState(programDir, deployment);
  }

  bool Fetch(const LauncherState& state, const std::string& name, int32_t version,
             Source source) {
    CDirectory directory;
    CRequestECDFileThread fetch(
        state, directory, state.UpdateHost, state.UpdatePort,
        {.name = name, .version = version, .source = DownloadSourceOf(source)});
    // The worker is run to completion before Failed() is read, so the result is final.
    RunWorkerToEnd(fetch);
    return !fetch.Failed();
  }

  // The query once it has answered.
  template <typename Query>
  std::unique_ptr<Query> Ask(const LauncherState& state) {
    // Every query type is built from the state plus the update host and port. A failure is only a
    // non-fatal expectation, so the caller still gets the query back to inspect.
    auto query = std::make_unique<Query>(state, state.UpdateHost, state.UpdatePort);
    RunWorkerToEnd(*query);
    EXPECT_FALSE(query->Failed()) << query->FailureText();
    return query;
  }

  TempDir repo;
  server::ReferenceServer server{test::QuietServerOptions(repo.path())};
  test::Nginx nginx{repo.path()};
};

TEST_F(ServersTest, VersionQueriesAnswerFromTheRepository) {
  TempDir programDir;
  LauncherState state = StateFor(programDir.path(), Source::kUpdateServer);
  EXPECT_EQ(Ask<CPingThread>(state)->ExternalAddress(), "127.0.0.1");
  EXPECT_EQ(Ask<CGetLatestVersionThread>(state)->LatestVersion(), 12);
  EXPECT_EQ(Ask<CGetLatestClassVersionThread>(state)->LatestVersion(), 3);
  // The repository's VRH.exe carries no version, the program directory has no launcher.
  EXPECT_FALSE(Ask<CGetCurrentFileVersion>(state)->NewLauncherAvailable());
}

TEST_F(ServersTest, EverySourceInstallsTheSamePatchAndClientCode) {
  // This holds the snapshot of the first source's install, and every later source must produce
  // exactly the same tree.
  std::map<std::string, std::string> first;
  for (const Source source : {Source::kNginx, Source::kReferenceWebFolder, Source::kUpdateServer}) {
    SCOPED_TRACE(static_cast<int>(source));
    TempDir programDir;
    // The file is not part of the patch, so installing must leave it in place.
    WriteFile(programDir / "art/old.jpg", "kept");
    LauncherState state = StateFor(programDir.path(), source);
    ASSERT_TRUE(Fetch(state, "vrh", 12, source));
    ASSERT_TRUE(Fetch(state, "vrhc", 3, source));
    EXPECT_EQ(ReadFile(programDir / "art/Units/knight.jpg"), std::string(300000, '\x5a'));
    EXPECT_EQ(ReadFile(programDir / "art/old.jpg"), "kept");
    // The client code is installed as the package file itself, byte for byte, under the name
    // vrhc.ecd.
    EXPECT_EQ(ReadFile(programDir / "vrhc.ecd"), ReadFile(repo / "vrhc3.ecd"));
    const auto installed = Snapshot(programDir.path());
    if (first.empty()) first = installed;
    EXPECT_EQ(installed, first);
  }
}

TEST_F(ServersTest, AMissingPackageFailsAndLeavesTheClientCodeAlone) {
  for (const Source source : {Source::kNginx, Source::kReferenceWebFolder, Source::kUpdateServer}) {
    SCOPED_TRACE(static_cast<int>(source));
    TempDir programDir;
    WriteFile(programDir / "vrhc.ecd", "old client code");
    LauncherState state = StateFor(programDir.path(), source);
    // Version 9 of vrhc is not in the repository, so every source must report a failure.
    EXPECT_FALSE(Fetch(state, "vrhc", 9, source));
    EXPECT_EQ(ReadFile(programDir / "vrhc.ecd"), "old client code");
    // A count of one means only the old vrhc.ecd remains; the failed fetch left no partial or
    // extra file behind.
    EXPECT_EQ(Snapshot(programDir.path()).size(), 1u);
  }
}

// The repository's VRH.exe is empty: no version, so never newer than any launcher.
TEST_F(ServersTest, ALauncherWithoutAVersionIsRefusedFromEverySource) {
  for (const Source source : {Source::kNginx, Source::kReferenceWebFolder, Source::kUpdateServer}) {
    SCOPED_TRACE(static_cast<int>(source));
    TempDir programDir;
    // This stands for an earlier launcher download, which the refused VRH.exe must not overwrite.
    WriteFile(programDir / "VRH", "older download");
    LauncherState state = StateFor(programDir.path(), source);
    CDownloadWebFileThread download(
        state, state.UpdateHost, state.UpdatePort,
        {.fileName = "VRH.exe", .source = DownloadSourceOf(source), .announced = {}});
    RunWorkerToEnd(download);
    // RecordOutcome copies the worker's result into the state, which is where UpdateFailed and
    // RefusedDownload are read.
    download.RecordOutcome(state);
    EXPECT_TRUE(state.UpdateFailed);
    EXPECT_EQ(state.RefusedDownload,
              "VRH.exe is version 0.0.0.0, not newer than the installed launcher's 0.0.0.0");
    EXPECT_EQ(ReadFile(programDir / "VRH"), "older download");
  }
}

}  // namespace
}  // namespace vrh
