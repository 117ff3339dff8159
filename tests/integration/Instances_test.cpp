// The .deb's script that restarts or stops the update server's instances, run where systemd does
// not (a supervisor of the operator's restarts each instance that ends), on a copy of vrhtool so
// that it touches no other test's servers.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/ChildProcess.h"
#include "support/FreePort.h"
#include "support/RunProcess.h"
#include "support/TempDir.h"

namespace vrh {
namespace {

namespace fs = std::filesystem;
using test::ShellQuote;

class InstancesTest : public testing::Test {
 protected:
  InstancesTest() {
    fs::create_directories(m_dir / "bin");
    fs::create_directories(m_dir / "updates");
    fs::copy_file(VRHTOOL_EXE, m_vrhtool);
  }

  // Bounded, so that a script waiting for ever fails the test (status 124) instead of hanging.
  test::ProcessResult Instances(const std::string& arguments) const {
    return test::RunShell(
        "VRHTOOL=" + ShellQuote(m_vrhtool.string()) + " timeout 60 " +
        ShellQuote(std::string(VRH_DEPLOY_DIR) + "/debian/instances") + " " + arguments);
  }

  std::string Serve(uint16_t port) const {
    return ShellQuote(m_vrhtool.string()) + " serve " + ShellQuote((m_dir / "updates").string()) +
           " --update-port " + std::to_string(port) +
           " --game-port 0 --http-port 0 >/dev/null 2>&1";
  }

  test::TempDir m_dir;
  fs::path m_vrhtool = m_dir / "bin/vrhtool";
};

// An upgrade replaces the program under running instances; each is restarted in turn and
// answers again from the new program. A removal stops them.
TEST_F(InstancesTest, RestartsEachRunningInstanceInTurnThenStopsThem) {
  const uint16_t first = test::FreePort();
  const uint16_t second = test::FreePort();
  // Starts each instance again when it ends, until the file "stop" is there.
  const std::string running = "while [ ! -e " + ShellQuote((m_dir / "stop").string()) + " ]; do ";
  test::ChildProcess supervisor(
      {"/bin/sh", "-c",
       running + Serve(first) + "; done & " + running + Serve(second) + "; done & wait"});
  const std::string answering = ShellQuote(m_vrhtool.string()) + " announced 127.0.0.1:";
  for (const uint16_t port : {first, second}) {
    ASSERT_EQ(test::RunShell("for i in $(seq 100); do " + answering + std::to_string(port) +
                             " >/dev/null && exit 0; sleep 0.1; done; exit 1")
                  .status,
              0);
  }
  fs::remove(m_vrhtool);
  fs::copy_file(VRHTOOL_EXE, m_vrhtool);

  const auto restart = Instances("restart 0");
  EXPECT_EQ(restart.status, 0) << restart.output;
  for (const uint16_t port : {first, second}) {
    EXPECT_NE(
        restart.output.find("the update server on port " + std::to_string(port) + " listens again"),
        std::string::npos)
        << restart.output;
  }
  const auto deleted = test::RunShell("ls -l /proc/[0-9]*/exe 2>/dev/null | grep -F " +
                                      ShellQuote(m_vrhtool.string() + " (deleted)"));
  EXPECT_NE(deleted.status, 0) << "still running the replaced program:\n" << deleted.output;

  test::WriteFile(m_dir / "stop", "");
  const auto stop = Instances("stop");
  EXPECT_EQ(stop.status, 0) << stop.output;
  EXPECT_EQ(supervisor.wait(), 0);
  EXPECT_NE(test::RunShell(answering + std::to_string(first) + " --timeout-ms 2000").status, 0);
  EXPECT_NE(test::RunShell(answering + std::to_string(second) + " --timeout-ms 2000").status, 0);
}

// In a container whose first process is not an init, an instance whose supervisor was stopped
// first is left to a parent that never collects its status: once it has drained and ended, it
// counts as gone, and the removal goes on to the next instead of waiting for ever.
TEST_F(InstancesTest, AnEndedInstanceItsParentDoesNotCollectCountsAsStopped) {
  const uint16_t port = test::FreePort();
  // This test is the parent, and collects the status only after the script has returned.
  test::ChildProcess instance({m_vrhtool.string(), "serve", (m_dir / "updates").string(),
                               "--update-port", std::to_string(port), "--game-port", "off",
                               "--http-port", "0"});
  std::string line;
  ASSERT_TRUE(instance.readLine(line));
  ASSERT_TRUE(line.starts_with("update server on")) << line;

  const auto stop = Instances("stop");
  EXPECT_EQ(stop.status, 0) << stop.output;
  EXPECT_EQ(instance.wait(), 0);
}

}  // namespace
}  // namespace vrh
