// The troubleshooting window's repair, carried out by the main window's Problems button.
#include "app/DataRepair.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "app/ButtonRouting.h"
#include "app/LauncherFixture.h"
#include "app/UpdateSequence.h"
#include "core/CStream.h"
#include "core/InstalledFiles.h"
#include "core/TreePacker.h"
#include "platform/DirectoryLock.h"
#include "support/ScriptedPeer.h"

namespace vrh {
namespace {

using B = LauncherButton;

class DataRepairTest : public testing::Test, public test::ProgramDirFixture {
 protected:
  // Start brings the launcher up, so dir, state, view and launcher are ready in each test.
  DataRepairTest() { Start(); }
};

// Whether a call appears anywhere in the record, for calls whose position among the progress lines
// is not fixed.
bool Called(const std::vector<std::string>& calls, const std::string& call) {
  return std::find(calls.begin(), calls.end(), call) != calls.end();
}

// "Repair Damaged Files" closes the troubleshooting window; the main window fetches the patch
// again with its progress in the download panel, puts the deleted file back, says how that went,
// and stays open.
TEST_F(DataRepairTest, ProblemsRepairsTheDataFilesWithTheProgressInThePanel) {
  // A two-file tree that is packed and scrambled below to serve as the patch file on the scripted
  // web server.
  const test::TempDir tree;
  test::WriteFile(tree / "art/a.txt", "hello");
  test::WriteFile(tree / "b.txt", "kept");
  CStream package;
  TreePacker(package).Pack(tree.path(), "");
  package.Scramble();
  std::string asked;
  // The peer answers one request with the whole package and keeps the request head, so the test
  // can check which file was asked for.
  test::ScriptedPeer web([&](test::PeerConnection& client) {
    asked = client.receiveHttpHead();
    client.send("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(package.Size()) +
                "\r\n\r\n");
    client.send(package.Bytes());
  });
  // Pointing the web base URL at the peer's port makes the repair's download reach it.
  state.WebBaseUrl = "http://127.0.0.1:" + std::to_string(web.port()) + "/updates/";
  const auto digest = [](std::string_view text) {
    return Blake2b::Of({reinterpret_cast<const uint8_t*>(text.data()), text.size()});
  };
  // The record says patch 7 installed both files with these sizes and digests; only b.txt is
  // written back, so art\a.txt is the missing file the repair must restore.
  RecordInstalledFiles(dir / "vrh.files", 7,
                       std::vector<WrittenFile>{{"art\\a.txt", 5, digest("hello")},
                                                {"b.txt", 4, digest("kept")}});
  test::WriteFile(dir / "b.txt", "kept");
  view.problemsResults = {StepEnd::kRepair};

  ButtonClick(*launcher, view, B::kProblems);

  // The request names vrh7.ecd under /updates/, the patch file that matches the recorded patch
  // number 7.
  EXPECT_TRUE(asked.starts_with("GET /updates/vrh7.ecd ")) << asked;
  EXPECT_EQ(test::ReadFile(dir / "art/a.txt"), "hello");
  const std::vector<std::string>& calls = view.calls;
  EXPECT_EQ(calls.front(), "ShowProblemsWindow -> Repair");
  // The panel shows one download, with the repair's title and the deployment's source line.
  EXPECT_TRUE(Called(calls, "ShowPanel(1, Repairing damaged artwork, sound, etc, Web.Example)"));
  EXPECT_TRUE(Called(calls, "ShowClosingLine(Download Complete)"));
  // The closing message names patch 7 and counts the two recorded files.
  EXPECT_EQ(calls.back(), "ShowMessage(Fetched patch 7 again for the missing or damaged files.\n"
                          "Every recorded data file (2) is as its patch installed it.)");
  EXPECT_FALSE(Called(calls, "CloseMainWindow"));
}

TEST_F(DataRepairTest, ProblemsRepairsNothingWhileAnUpdateHoldsTheProgramDirectory) {
  // Holding the program directory's lock looks like a running update to the repair, which then
  // only reports that an update is already running.
  const std::optional<DirectoryLock> update = DirectoryLock::TryLock(dir.path());
  ASSERT_TRUE(update);
  view.problemsResults = {StepEnd::kRepair};
  ButtonClick(*launcher, view, B::kProblems);
  EXPECT_EQ(view.calls, (std::vector<std::string>{
                            "ShowProblemsWindow -> Repair",
                            "ShowMessage(" + std::string(kUpdateAlreadyRunningText) + ")"}));
}

}  // namespace
}  // namespace vrh
