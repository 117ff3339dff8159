// Downloads cut short on the way from the reference server's web folder or a real nginx, through
// a relay that drops the line: they go on from where they stopped, in the same run and the next.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "core/BlockSignature.h"
#include "core/CDirectory.h"
#include "core/CStream.h"
#include "core/FileHandle.h"
#include "core/LauncherState.h"
#include "core/Leftovers.h"
#include "core/Signature.h"
#include "core/TreePacker.h"
#include "net/CRequestECDFileThread.h"
#include "net/WorkerThread.h"
#include "server/ReferenceServer.h"
#include "support/CuttingRelay.h"
#include "support/Nginx.h"
#include "support/QuietServerOptions.h"
#include "support/TempDir.h"

namespace vrh {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::TempDir;
using test::WriteFile;

constexpr int64_t kContentSize = 3 << 20;

// Bytes that do not repeat, so that a byte out of place shows.
std::string Noise(size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& byte : bytes) byte = static_cast<char>(random());
  return bytes;
}

// A package of one file, as a repository holds it.
std::string Package(const std::string& root, const std::string& file, const std::string& content) {
  const TempDir tree;
  WriteFile(tree / file, content);
  CStream package;
  TreePacker(package).Pack(tree.path(), root);
  package.Scramble();
  return {package.Bytes().begin(), package.Bytes().end()};
}

// Puts a new version of a repository file in place, newer by its time too, as publishing does.
void Publish(const fs::path& path, const std::string& bytes) {
  const bool replaced = fs::exists(path);
  const auto before = replaced ? fs::last_write_time(path) : fs::file_time_type{};
  WriteFile(path, bytes);
  if (replaced) fs::last_write_time(path, before + std::chrono::seconds(10));
}

enum class Server { kReferenceWebFolder, kNginx };

const char* Name(Server server) {
  return server == Server::kNginx ? "nginx" : "the reference web folder";
}

struct PackageCase {
  const char* name;  // the request's package name
  int32_t version;
  const char* published;
};

constexpr PackageCase kDataPatch{"vrh", 12, "vrh12.ecd"};
constexpr PackageCase kClientCode{"vrhc", 3, "vrhc3.ecd"};

class ResumeTest : public testing::Test {
 protected:
  ResumeTest() { server.Start(); }

  // Publishes a package of content and returns its bytes.
  std::string PublishPackage(const PackageCase& package, const std::string& content) {
    const bool clientCode = package.name == std::string("vrhc");
    const std::string bytes = clientCode ? Package("client\\", "MainClass/StartUp.class", content)
                                         : Package("", "art/big.bin", content);
    Publish(repo / package.published, bytes);
    return bytes;
  }

  // A relay in front of the server.
  test::CuttingRelay& RelayTo(Server server) {
    relay.emplace(server == Server::kNginx ? nginx.port() : this->server.HttpPort());
    return *relay;
  }

  // One run's fetch of the package through the relay, into programDir.
  bool Fetch(const fs::path& programDir, const PackageCase& package) {
    Deployment deployment;
    deployment.updateHost = "127.0.0.1";
    deployment.updatePort = server.UpdatePort();
    deployment.webHost = relay->Host();
    deployment.publicKeys = trusted;
    const LauncherState state(programDir, deployment);
    CDirectory directory;
    CRequestECDFileThread fetch(state, directory, state.UpdateHost, state.UpdatePort,
                                {.name = package.name, .version = package.version});
    RunWorkerToEnd(fetch);
    failure = fetch.FailureText();
    return !fetch.Failed();
  }

  // What the program directory holds of the package once installed.
  static std::string Installed(const fs::path& programDir, const PackageCase& package) {
    return package.name == std::string("vrhc") ? ReadFile(programDir / "vrhc.ecd")
                                               : ReadFile(programDir / "art/big.bin");
  }

  static fs::path Kept(const fs::path& programDir, const PackageCase& package) {
    return programDir / (std::string(".vrh-resume-") + package.published);
  }

  TempDir repo;
  server::ReferenceServer server{test::QuietServerOptions(repo.path())};
  test::Nginx nginx{repo.path()};
  std::optional<test::CuttingRelay> relay;
  std::vector<PublicKey> trusted;
  std::string failure;
};

// The answer that resumes asks for the rest of the same file and carries little more than it.
void ExpectRestOnly(test::CuttingRelay& relay, int64_t cutAt, size_t packageSize) {
  const std::vector<std::string> heads = relay.RequestHeads();
  ASSERT_GE(heads.size(), 2u);
  EXPECT_NE(heads.back().find("Range: bytes="), std::string::npos) << heads.back();
  EXPECT_NE(heads.back().find("If-Range: "), std::string::npos) << heads.back();
  const int64_t again = relay.AnswerBytes().back() - (static_cast<int64_t>(packageSize) - cutAt);
  EXPECT_LE(relay.AnswerBytes().back(), static_cast<int64_t>(packageSize) * 12 / 100);
  EXPECT_LE(again, 1024) << "bytes sent again besides the head";
}

TEST_F(ResumeTest, ATransferCutAtNinetyPercentGoesOnInTheSameRun) {
  for (const Server which : {Server::kReferenceWebFolder, Server::kNginx}) {
    for (const PackageCase& package : {kDataPatch, kClientCode}) {
      SCOPED_TRACE(std::string(Name(which)) + ", " + package.published);
      const std::string content = Noise(kContentSize, 1);
      const std::string bytes = PublishPackage(package, content);
      test::CuttingRelay& link = RelayTo(which);
      const int64_t cutAt = static_cast<int64_t>(bytes.size()) * 9 / 10;
      link.CutNext(package.published, cutAt);
      TempDir program;

      ASSERT_TRUE(Fetch(program.path(), package)) << failure;

      EXPECT_EQ(Installed(program.path(), package), package.name == std::string("vrhc") ? bytes
                                                                                      : content);
      EXPECT_EQ(link.RequestHeads().size(), 2u);
      ExpectRestOnly(link, cutAt, bytes.size());
      EXPECT_FALSE(fs::exists(Kept(program.path(), package)));
    }
  }
}

// The first run loses the line for good after 90 %; the next goes on from the bytes kept (the
// start-up sweep leaves them), unless the file changed on the server meanwhile: then the server
// answers the whole new file, and that is installed.
TEST_F(ResumeTest, TheNextRunGoesOnFromTheKeptBytesOrTakesTheWholeChangedFile) {
  for (const Server which : {Server::kReferenceWebFolder, Server::kNginx}) {
    for (const bool changed : {false, true}) {
      SCOPED_TRACE(std::string(Name(which)) + (changed ? ", changed" : ", unchanged"));
      const std::string first = PublishPackage(kDataPatch, Noise(kContentSize, 2));
      test::CuttingRelay& link = RelayTo(which);
      const int64_t cutAt = static_cast<int64_t>(first.size()) * 9 / 10;
      link.CutNext(kDataPatch.published, cutAt, test::CuttingRelay::Then::kGoDown);
      TempDir program;
      ASSERT_FALSE(Fetch(program.path(), kDataPatch));
      SweepLeftovers(ProgramPaths(program.path()));
      ASSERT_TRUE(fs::exists(Kept(program.path(), kDataPatch)));
      const std::string content = Noise(kContentSize + (changed ? 1000 : 0), changed ? 3 : 2);
      const std::string bytes = changed ? PublishPackage(kDataPatch, content) : first;
      link.SetDown(false);

      ASSERT_TRUE(Fetch(program.path(), kDataPatch)) << failure;

      EXPECT_EQ(Installed(program.path(), kDataPatch), content);
      if (changed) {
        EXPECT_GE(link.AnswerBytes().back(), static_cast<int64_t>(bytes.size()));
      } else {
        ExpectRestOnly(link, cutAt, bytes.size());
      }
      EXPECT_FALSE(fs::exists(Kept(program.path(), kDataPatch)));
    }
  }
}

// Under a key, what was kept is checked again as it is used: kept bytes changed on the disk are
// let go and the package is fetched whole; intact ones are resumed.
TEST_F(ResumeTest, WithAKeyKeptBytesAreCheckedAgainstTheSignature) {
  const SecretKey key = SecretKey::Generate();
  trusted = {key.Public()};
  const std::string content = Noise(kContentSize, 4);
  const std::string bytes = PublishPackage(kDataPatch, content);
  const std::span file(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  struct Case {
    const char* what;
    int format;
    bool tampered;
  };
  const Case cases[] = {{"block signature, intact", 3, false},
                        {"block signature, changed on the disk", 3, true},
                        {"whole-file signature, intact", 2, false},
                        {"whole-file signature, changed on the disk", 2, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> signature;
    if (c.format == 3) {
      BlockSigner signer(kDataPatch.published, kMinBlockSize);
      signer.Update(file);
      signature = signer.Sign(key);
    } else {
      SignedMessage message(kDataPatch.published);
      message.Update(file);
      signature = message.Sign(key);
    }
    WriteFileAtomically(repo / (std::string(kDataPatch.published) + ".sig"), signature);
    test::CuttingRelay& link = RelayTo(Server::kReferenceWebFolder);
    const int64_t cutAt = static_cast<int64_t>(bytes.size()) * 9 / 10;
    link.CutNext(kDataPatch.published, cutAt, test::CuttingRelay::Then::kGoDown);
    TempDir program;
    ASSERT_FALSE(Fetch(program.path(), kDataPatch));
    const fs::path kept = Kept(program.path(), kDataPatch);
    if (c.tampered) {
      std::string held = ReadFile(kept);
      held[held.size() / 2] ^= 0x01;
      WriteFile(kept, held);
    }
    link.SetDown(false);

    ASSERT_TRUE(Fetch(program.path(), kDataPatch)) << failure;

    EXPECT_EQ(Installed(program.path(), kDataPatch), content);
    if (c.tampered) {
      EXPECT_GE(link.AnswerBytes().back(), static_cast<int64_t>(bytes.size()));
    } else {
      ExpectRestOnly(link, cutAt, bytes.size());
    }
    EXPECT_FALSE(fs::exists(kept));
  }
}

}  // namespace
}  // namespace vrh
