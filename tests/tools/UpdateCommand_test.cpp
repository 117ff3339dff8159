// vrhtool update against vrhtool serve, both run as an operator would.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <regex>
#include <string>

#include "core/CStream.h"
#include "core/Signature.h"
#include "core/TreePacker.h"
#include "support/ChildProcess.h"
#include "support/FreePort.h"
#include "support/RunProcess.h"
#include "support/TempDir.h"

namespace vrh {
namespace {

using test::ShellQuote;
using test::TempDir;

std::string Package(const std::string& file, const std::string& root) {
  const TempDir tree;
  test::WriteFile(tree / file, "content of " + file);
  CStream stream;
  TreePacker(stream).Pack(tree.path(), root);
  stream.Scramble();
  return {stream.Bytes().begin(), stream.Bytes().end()};
}

// `vrhtool serve` on free ports; the ports it took are read from what it prints.
class Served {
 public:
  explicit Served(const std::filesystem::path& repo)
      : m_child({VRHTOOL_EXE, "serve", repo.string(), "--update-port", "0", "--game-port", "0",
                 "--http-port", std::to_string(test::FreePort())}) {
    const std::regex update(R"(update server on [0-9.]+:([0-9]+))");
    const std::regex web(R"(web folder on http://([0-9.]+:[0-9]+)/updates/)");
    std::string line;
    std::smatch match;
    while (m_child.readLine(line) && !line.starts_with("serving")) {
      if (std::regex_search(line, match, update)) updatePort = match[1];
      if (std::regex_search(line, match, web)) webHost = match[1];
    }
  }

  std::string updatePort;
  std::string webHost;

 private:
  test::ChildProcess m_child;
};

test::ProcessResult Update(const TempDir& program, const std::string& flags) {
  return test::RunShell(ShellQuote(VRHTOOL_EXE) + " update " + ShellQuote(program.path().string()) +
                        " " + flags + " </dev/null");
}

void Deploy(const TempDir& program, const std::string& webHost, const std::string& updatePort,
            const std::string& extra = "") {
  test::WriteFile(program / "deployment.ini",
                  "[DEPLOYMENT]\nWEB_HOST=" + webHost + "\nUPDATE_HOST=127.0.0.1\nUPDATE_PORT=" +
                      updatePort + "\nWEB_SOURCE_LINE=web\nUPDATE_SOURCE_LINE=update\n" + extra);
}

TEST(UpdateCommandTest, InstallsEveryPatchAndTheClientCodeOnAFreshProgramDirectory) {
  TempDir repo;
  for (int v = 1; v <= 3; ++v) {
    test::WriteFile(repo / ("vrh" + std::to_string(v) + ".ecd"),
                    Package("patch" + std::to_string(v) + ".txt", "data\\"));
  }
  const std::string clientCode = Package("StartUp.class", "MainClass\\");
  test::WriteFile(repo / "vrhc2.ecd", clientCode);
  const Served served(repo.path());
  ASSERT_FALSE(served.updatePort.empty());
  ASSERT_FALSE(served.webHost.empty());
  TempDir program;
  Deploy(program, served.webHost, served.updatePort);

  const test::ProcessResult result = Update(program, "--no --no-launch");

  EXPECT_EQ(result.status, 0) << result.output;
  EXPECT_NE(result.output.find("Downloading Update 4 of 4"), std::string::npos) << result.output;
  EXPECT_NE(result.output.find("Download Complete"), std::string::npos);
  // All from the web folder: the update server was asked for versions only.
  EXPECT_EQ(result.output.find("(update)"), std::string::npos) << result.output;
  for (int v = 1; v <= 3; ++v) {
    const std::string name = "patch" + std::to_string(v) + ".txt";
    EXPECT_EQ(test::ReadFile(program / ("data/" + name)), "content of " + name);
  }
  EXPECT_EQ(test::ReadFile(program / "vrh.dat"), std::string("\x03\0\0\0", 4));
  EXPECT_EQ(test::ReadFile(program / "vrhc.dat"), std::string("\x02\0\0\0", 4));
  EXPECT_EQ(test::ReadFile(program / "vrhc.ecd"), clientCode);
  const std::string settings = test::ReadFile(program / "vrh.cfg");
  EXPECT_NE(settings.find("LAST_ERROR_STATUS=esNoError"), std::string::npos) << settings;
}

// An operator signs what vrhtool serve publishes; installations that trust the key take it,
// and refuse a package changed after signing from both sources.
TEST(UpdateCommandTest, ASignedDeploymentInstallsWhatWasSignedOnly) {
  const SecretKey key = SecretKey::Generate();
  TempDir repo;
  for (int v = 1; v <= 2; ++v) {
    const std::string name = "vrh" + std::to_string(v) + ".ecd";
    const std::string package = Package("patch" + std::to_string(v) + ".txt", "data\\");
    test::WriteFile(repo / name, package);
    SignedMessage message(name);
    message.Update(std::span(reinterpret_cast<const uint8_t*>(package.data()), package.size()));
    const std::vector<uint8_t> signature = message.Sign(key);
    test::WriteFile(repo / (name + ".sig"), std::string(signature.begin(), signature.end()));
  }
  const Served served(repo.path());
  const std::string trust = "PUBLIC_KEY=" + key.Public().ToText() + "\n";

  TempDir good;
  Deploy(good, served.webHost, served.updatePort, trust);
  const test::ProcessResult installed = Update(good, "--no --no-launch");
  EXPECT_EQ(installed.status, 0) << installed.output;
  EXPECT_EQ(test::ReadFile(good / "data/patch2.txt"), "content of patch2.txt");

  std::string tampered = test::ReadFile(repo / "vrh2.ecd");
  tampered[tampered.size() / 2] ^= 1;
  test::WriteFile(repo / "vrh2.ecd", tampered);
  TempDir refused;
  Deploy(refused, served.webHost, served.updatePort, trust);
  const test::ProcessResult result = Update(refused, "--no --no-launch");
  EXPECT_EQ(result.status, 4) << result.output;
  EXPECT_NE(result.output.find("(update)"), std::string::npos) << result.output;
  EXPECT_NE(result.output.find("refused: signature does not match vrh2.ecd"), std::string::npos)
      << result.output;
  EXPECT_EQ(test::ReadFile(refused / "data/patch1.txt"), "content of patch1.txt");
  EXPECT_FALSE(std::filesystem::exists(refused / "data/patch2.txt"));
  EXPECT_EQ(test::ReadFile(refused / "vrh.dat"), std::string("\x01\0\0\0", 4));
}

TEST(UpdateCommandTest, AStoppedServerExitsOneWithTheExplanation) {
  TempDir repo;
  std::string updatePort;
  std::string webHost;
  {
    const Served served(repo.path());
    updatePort = served.updatePort;
    webHost = served.webHost;
  }
  TempDir program;
  Deploy(program, webHost, updatePort);

  const test::ProcessResult result = Update(program, "--no-launch");

  EXPECT_EQ(result.status, 1) << result.output;
  EXPECT_NE(result.output.find("You have now failed to ping the Automatic Update Server 1 times."),
            std::string::npos)
      << result.output;
  EXPECT_NE(test::ReadFile(program / "vrh.cfg").find("NUM_FAILED_PINGS=1"), std::string::npos);
}

}  // namespace
}  // namespace vrh
