// A real self-update: an old launcher build replaced by the newer one the servers offer.
#include <gtest/gtest.h>

#include "app/VersionedProgram.h"
#include "core/FileNames.h"
#include "platform/FileVersion.h"
#include "platform/TestPrograms.h"
#include "server/ReferenceServer.h"

namespace vrh {
namespace {

TEST(SelfUpdateTest, TheSwapperReplacesTheOldLauncherAndTheNewOneRuns) {
  test::TempDir repo;
  test::TempDir program;
  test::TempDir scratch;
  const std::string newer = test::VersionedProgram("1.2.0.5");
  test::WriteFile(repo / "VRH.exe", newer);

  server::ServerOptions options;
  options.repoDir = repo.path();
  options.updatePort = 0;
  options.gamePort = 0;
  options.httpPort = 0;
  options.log = [](std::string_view) {};
  server::ReferenceServer server(options);
  server.Start();

  test::WriteFile(program / "vrh.exe", test::VersionedProgram("1.2.0.4"));
  std::filesystem::permissions(program / "vrh.exe", std::filesystem::perms::owner_all);
  std::filesystem::copy_file(VRH_PATCHSWAP_EXE, program / "UpdateVrhPatch.exe");
  test::WriteFile(
      program / "deployment.ini",
      "[DEPLOYMENT]\nWEB_HOST=127.0.0.1:" + std::to_string(server.HttpPort()) +
          "\nUPDATE_HOST=127.0.0.1\nUPDATE_PORT=" + std::to_string(server.UpdatePort()) + "\n");
  test::Fifo report(scratch / "report");
  setenv("VRH_TEST_REPORT", report.path().string().c_str(), 1);
  const test::ChildResult old = test::RunChild({(program / "vrh.exe").string()}, program.path());
  unsetenv("VRH_TEST_REPORT");

  EXPECT_EQ(old.exitStatus, 0) << old.output;
  EXPECT_NE(old.output.find("An Update has completed that requires VRH to be restarted."),
            std::string::npos)
      << old.output;
  // The restarted launcher finds itself up to date and goes on to the game.
  EXPECT_EQ(report.ReadAll(), "1.2.0.5\n");
  // Under the name it had, so that the desktop entry and the player's habit still find it.
  const std::filesystem::path launcher = program / "vrh.exe";
  EXPECT_EQ(ResolveNoCase(program.path(), "vrh.exe"), launcher);
  EXPECT_EQ(test::ReadFile(launcher), newer);
  EXPECT_EQ(GetFileInformation(launcher).ToString(), "1.2.0.5");
  EXPECT_FALSE(std::filesystem::exists(program / "VRH"));
}

}  // namespace
}  // namespace vrh
