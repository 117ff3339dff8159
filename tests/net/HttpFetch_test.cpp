#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "core/BlockSignature.h"
#include "core/CDirectory.h"
#include "core/CStream.h"
#include "core/InstalledFiles.h"
#include "core/LauncherState.h"
#include "core/UpdateProtocol.h"
#include "net/BodyBuffer.h"
#include "net/CDownloadWebFileThread.h"
#include "net/CRequestECDFileThread.h"
#include "net/NetTestSupport.h"
#include "platform/FileVersion.h"
#include "support/TempDir.h"
#include "support/VersionNoteProgram.h"

namespace vrh {
namespace {

using namespace test;
namespace fs = std::filesystem;

constexpr const char* kHost = "127.0.0.1";

std::string HttpResponse(const std::string& status, const std::string& body) {
  return "HTTP/1.1 " + status + "\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\nConnection: close\r\n\r\n" + body;
}

std::string BaseUrl(int port) {
  return "http://127.0.0.1:" + std::to_string(port) + "/updates/";
}

// Serves one canned response to every request and remembers the request lines.
class WebPeer {
 public:
  explicit WebPeer(std::string response)
      : m_peer([response = std::move(response)](PeerConnection& client) {
          client.receiveHttpHead();
          client.send(response);
        }) {}

  std::string baseUrl() const { return BaseUrl(m_peer.port()); }
  // "GET /updates/... HTTP/1.1" of the first request.
  std::string requestLine() {
    const std::string head = requestHead();
    return head.substr(0, head.find("\r\n"));
  }
  std::string requestHead() {
    const Bytes head = m_peer.receivedBy(0);
    return {head.begin(), head.end()};
  }

 private:
  ScriptedPeer m_peer;
};

struct Installation {
  TempDir dir;
  LauncherState state{dir.path(), Deployment{}};
  CDirectory directory;

  // Only the files the test expects: no temporary file left behind.
  std::vector<std::string> names() const {
    std::vector<std::string> all;
    for (const auto& [name, content] : Snapshot(dir.path())) all.push_back(name);
    return all;
  }
};

// A package holding one file below root.
std::string Package(std::string_view root, std::string_view name, std::string_view content) {
  CStream plain;
  plain.WriteString(root);
  plain.WriteString("");  // the root's record: no sub-records, one file
  plain.WriteInt(0);
  plain.WriteInt(1);
  plain.WriteString("");
  plain.WriteString(name);
  plain.WriteInt(static_cast<int32_t>(content.size()));
  plain.Write(content.data(), content.size());
  plain.Scramble();
  return std::string(plain.Bytes().begin(), plain.Bytes().end());
}

// A data patch that unpacks to data/readme.txt.
std::string DataPatch() {
  return Package("data\\", "readme.txt", "hello");
}

// A command-2 reply carrying the package under the given file name.
Bytes PackageFrame(const std::string& fileName, const std::string& package) {
  CStream body;
  body.WriteString("vrh");
  body.WriteInt(12);
  body.WriteString(fileName);
  body.WriteInt(static_cast<int32_t>(package.size()));
  body.Write(package.data(), package.size());
  return Frame(2, body);
}

enum class Transport { kHttp, kUpdateServer };

DownloadSource SourceOf(Transport transport) {
  return transport == Transport::kHttp ? DownloadSource::kWebServer : DownloadSource::kUpdateServer;
}

void PrintTo(Transport transport, std::ostream* out) {
  *out << (transport == Transport::kHttp ? "HTTP" : "update server");
}

// Fetches the package name, version over the transport from a peer that answers with package.
void Fetch(Installation& in, Transport transport, const char* name, int32_t version,
           const std::string& package, const std::string& fileName = "") {
  const PackageRequest request{.name = name, .version = version, .source = SourceOf(transport)};
  if (transport == Transport::kHttp) {
    WebPeer web(HttpResponse("200 OK", package));
    in.state.WebBaseUrl = web.baseUrl();
    CRequestECDFileThread worker(in.state, in.directory, kHost, 1, request);
    RunToEnd(worker, in.state);
    EXPECT_EQ(worker.HttpResult, CRequestECDFileThread::kHttpSuccess) << worker.FailureText();
    EXPECT_EQ(web.requestLine(),
              "GET /updates/" + std::string(name) + std::to_string(version) + ".ecd HTTP/1.1");
  } else {
    ScriptedPeer peer([reply = PackageFrame(fileName, package)](PeerConnection& client) {
      ReceiveUpdateRequest(client);
      client.send(reply);
    });
    CRequestECDFileThread worker(in.state, in.directory, kHost, peer.port(), request);
    RunToEnd(worker, in.state);
  }
}

class HttpFetchBothTransports : public testing::TestWithParam<Transport> {};

// ...and what it wrote is recorded as at its version.
TEST_P(HttpFetchBothTransports, DataPatchIsUnpackedBelowTheProgramDirectory) {
  Installation in;
  Fetch(in, GetParam(), "vrh", 12, DataPatch(), "vrh12.ecd");
  EXPECT_FALSE(in.state.UpdateFailed);
  std::map<std::string, std::string> files = Snapshot(in.dir.path());
  EXPECT_EQ(files.erase("vrh.files"), 1u);
  EXPECT_EQ(files,
            (std::map<std::string, std::string>{{"data/", ""}, {"data/readme.txt", "hello"}}));
  const InstalledFiles record = InstalledFiles::Load(in.dir / "vrh.files");
  ASSERT_EQ(record.Entries().size(), 1u);
  const InstalledFiles::Entry& entry = record.Entries().begin()->second;
  EXPECT_EQ(entry.path, "data\\readme.txt");
  EXPECT_EQ(entry.patch, 12);
  EXPECT_EQ(entry.size, 5u);
  EXPECT_EQ(entry.digest, Blake2b::Of(Bytes{'h', 'e', 'l', 'l', 'o'}));
}

TEST_P(HttpFetchBothTransports, ClientCodeIsStoredStillScrambled) {
  Installation in;
  WriteFile(in.dir / "vrhc.ecd", "old");
  const std::string package = DataPatch();
  Fetch(in, GetParam(), "vrhc", 3, package, "vrhc3.ecd");
  EXPECT_FALSE(in.state.UpdateFailed);
  EXPECT_EQ(ReadFile(in.dir / "vrhc.ecd"), package);
  EXPECT_EQ(in.names(), std::vector<std::string>{"vrhc.ecd"});
}

INSTANTIATE_TEST_SUITE_P(Transports, HttpFetchBothTransports,
                         testing::Values(Transport::kHttp, Transport::kUpdateServer));

// A peer serving one package and its signature over the transport: the signature whole, the
// package in pieces, until the client goes away.
ScriptedPeer::Script SignedPackagePeer(Transport transport, const Bytes& signature,
                                       const std::string& package) {
  return [=](PeerConnection& client) {
    constexpr size_t kPiece = size_t{64} * 1024;
    if (transport == Transport::kHttp) {
      const std::string head = client.receiveHttpHead();
      const bool wantsSignature = head.find(".sig ") != std::string::npos;
      const std::string body =
          wantsSignature ? std::string(signature.begin(), signature.end()) : package;
      const std::string response = HttpResponse("200 OK", body);
      return client.sendInPieces(Text(response), kPiece);
    }
    const Bytes request = ReceiveUpdateRequest(client);
    if (request.size() >= 4 && le::GetInt32(request.data()) == protocol::kFetchSignature) {
      return client.send(
          Frame(protocol::kFetchSignature, static_cast<int32_t>(signature.size()), signature));
    }
    client.sendInPieces(PackageFrame("vrh2.ecd", package), kPiece);
  };
}

// The most bytes that the staging directories below dir held at any moment while run ran.
uint64_t MostStagedBytes(const fs::path& dir, const std::function<void()>& run) {
  std::atomic<bool> done = false;
  uint64_t most = 0;
  std::thread watcher([&] {
    while (!done) {
      uint64_t staged = 0;
      std::error_code error;
      for (fs::recursive_directory_iterator it(dir, error), end; !error && it != end;
           it.increment(error)) {
        std::error_code sizeError;
        const uintmax_t size = it->is_regular_file(sizeError) ? it->file_size(sizeError) : 0;
        if (!sizeError && it->path().string().find(".vrh-staging-") != std::string::npos) {
          staged += size;
        }
      }
      most = std::max(most, staged);
      std::this_thread::yield();
    }
  });
  run();
  done = true;
  watcher.join();
  return most;
}

// Fetches data patch 2 with the operator's key trusted from a peer serving package and signature.
void FetchSigned(Installation& in, Transport transport, const SecretKey& key,
                 const Bytes& signature, const std::string& package) {
  in.state.deployment.publicKeys = {key.Public()};
  ScriptedPeer peer(SignedPackagePeer(transport, signature, package));
  in.state.WebBaseUrl = BaseUrl(peer.port());
  CRequestECDFileThread worker(in.state, in.directory, kHost, peer.port(),
                               {.name = "vrh", .version = 2, .source = SourceOf(transport)});
  RunToEnd(worker, in.state);
}

Bytes BlockSignature(const SecretKey& key, const std::string& name, const std::string& file) {
  BlockSigner signer(name);
  signer.Update(Text(file));
  return signer.Sign(key);
}

class SignedFetch : public testing::TestWithParam<Transport> {};

TEST_P(SignedFetch, ABlockSignedPatchIsUnpackedAndInstalled) {
  const SecretKey key = SecretKey::Generate();
  const std::string patch = Package("data\\", "big.bin", std::string(3 * kSignatureBlockSize, 'b'));
  Installation in;
  FetchSigned(in, GetParam(), key, BlockSignature(key, "vrh2.ecd", patch), patch);
  ASSERT_FALSE(in.state.UpdateFailed) << in.state.RefusedDownload;
  EXPECT_EQ(fs::file_size(in.dir / "data" / "big.bin"), 3 * kSignatureBlockSize);
  EXPECT_EQ(in.names(), (std::vector<std::string>{"data/", "data/big.bin", "vrh.files"}));
}

// A forged patch beside the operator's signature of the real one is refused at its first block:
// the unpacker never sees a byte of it, and no more than a block of it is ever on the disk.
TEST_P(SignedFetch, AForgedPatchIsRefusedBeforeAnyOfItIsUnpacked) {
  const SecretKey key = SecretKey::Generate();
  // Scrambled alike, so that both are the same length.
  const auto package = [](char fill) {
    CStream plain(Text(Package("data\\", "readme.txt", std::string(20 << 20, fill))));
    plain.Unscramble();
    const Bytes scrambled = ScrambleInChunks(plain.Bytes(), 100);
    return std::string(scrambled.begin(), scrambled.end());
  };
  const std::string genuine = package('g');
  const std::string forged = package('f');
  ASSERT_EQ(genuine.size(), forged.size());
  const Bytes signature = BlockSignature(key, "vrh2.ecd", genuine);
  struct Case {
    const char* what;
    std::string served;
  };
  const Case cases[] = {
      {"another package of the same length", forged},
      {"the genuine one with more after it", genuine + forged},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Installation in;
    const uint64_t staged = MostStagedBytes(
        in.dir.path(), [&] { FetchSigned(in, GetParam(), key, signature, c.served); });
    EXPECT_TRUE(in.state.UpdateFailed);
    EXPECT_LE(staged, kSignatureBlockSize);
    EXPECT_EQ(in.names(), std::vector<std::string>{});
  }
}

INSTANTIATE_TEST_SUITE_P(Transports, SignedFetch,
                         testing::Values(Transport::kHttp, Transport::kUpdateServer));

// Over the update server the file name decides the kind: "vrhc" anywhere, case significant.
TEST(RequestFileName, DecidesTheKindOfPackage) {
  for (const auto& [fileName, clientCode] :
       {std::pair{"xvrhcx", true}, std::pair{"VRHC3.ecd", false}}) {
    Installation in;
    Fetch(in, Transport::kUpdateServer, "vrh", 12, DataPatch(), fileName);
    EXPECT_FALSE(in.state.UpdateFailed) << fileName;
    EXPECT_EQ(fs::exists(in.dir / "vrhc.ecd"), clientCode) << fileName;
    EXPECT_EQ(fs::exists(in.dir / "data" / "readme.txt"), !clientCode) << fileName;
  }
}

// Neither a missing file nor a server that stops sending touches the client code. (Without the
// stall limit the second would never end.)
TEST(HttpFetch, FailureLeavesTheClientCodeAsItWas) {
  const std::pair<const char*, ScriptedPeer::Script> servers[] = {
      {"missing file",
       [](PeerConnection& client) {
         client.receiveHttpHead();
         client.send(HttpResponse("404 Not Found", "<html>gone</html>"));
       }},
      {"stalls",
       [](PeerConnection& client) {
         client.receiveHttpHead();
         client.send("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\nfirst bytes");
         client.waitForClientClose();
       }},
  };
  for (const auto& [name, script] : servers) {
    Installation in;
    WriteFile(in.dir / "vrhc.ecd", "old");
    ScriptedPeer peer(script);
    in.state.WebBaseUrl = BaseUrl(peer.port());
    CRequestECDFileThread worker(
        in.state, in.directory, kHost, 1,
        {.name = "vrhc", .version = 3, .source = DownloadSource::kWebServer});
    RunToEnd(worker, in.state);
    EXPECT_TRUE(in.state.UpdateFailed) << name;
    EXPECT_EQ(worker.HttpResult, CRequestECDFileThread::kHttpFailure) << name;
    EXPECT_EQ(in.names(), std::vector<std::string>{"vrhc.ecd"}) << name;
    EXPECT_EQ(ReadFile(in.dir / "vrhc.ecd"), "old") << name;
  }
}

// A peer that sends a byte every 50 ms keeps each wait for data short, but not the average
// rate: the transfer fails once the floor's window (1 s here) has passed, and nothing changes.
class HttpFetchTrickle : public testing::TestWithParam<Transport> {};

TEST_P(HttpFetchTrickle, FailsBelowTheRateFloor) {
  const bool http = GetParam() == Transport::kHttp;
  Installation in;
  WriteFile(in.dir / "vrhc.ecd", "old");
  in.state.deployment.lowSpeedLimit = 1024;
  in.state.deployment.lowSpeedTime = 1;
  ScriptedPeer peer([http](PeerConnection& client) {
    const std::string package(100000, 'x');
    if (http) {
      client.receiveHttpHead();
      client.send("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n");
      client.trickle(Text(package), 50);
    } else {
      ReceiveUpdateRequest(client);
      client.trickle(PackageFrame("vrhc3.ecd", package), 50);
    }
  });
  in.state.WebBaseUrl = BaseUrl(peer.port());
  CRequestECDFileThread worker(in.state, in.directory, kHost, peer.port(),
                               {.name = "vrhc", .version = 3, .source = SourceOf(GetParam())});
  RunToEnd(worker, in.state);
  EXPECT_TRUE(in.state.UpdateFailed);
  EXPECT_NE(worker.FailureText().find("slower than 1024 bytes a second over 1 s"),
            std::string::npos)
      << worker.FailureText();
  EXPECT_EQ(in.names(), std::vector<std::string>{"vrhc.ecd"});
  EXPECT_EQ(ReadFile(in.dir / "vrhc.ecd"), "old");
}

INSTANTIATE_TEST_SUITE_P(Transports, HttpFetchTrickle,
                         testing::Values(Transport::kHttp, Transport::kUpdateServer));

// A peer that sends the start of a data patch and then holds the connection: the launcher's
// closing stops the transfer long before any time-out would, and nothing is left behind, not
// even the patch's staging directory.
class HttpFetchStop : public testing::TestWithParam<Transport> {};

TEST_P(HttpFetchStop, ClosingTheLauncherStopsATransferThePeerHolds) {
  const bool http = GetParam() == Transport::kHttp;
  Installation in;
  ScriptedPeer peer([http, &in](PeerConnection& client) {
    const Bytes frame = PackageFrame("vrh3.ecd", DataPatch());
    if (http) {
      client.receiveHttpHead();
      client.send("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\nfirst bytes");
    } else {
      ReceiveUpdateRequest(client);
      client.send(std::span(frame).first(frame.size() / 2));
    }
    in.state.Closing.request_stop();
    client.waitForClientClose();
  });
  in.state.WebBaseUrl = BaseUrl(peer.port());
  CRequestECDFileThread worker(in.state, in.directory, kHost, peer.port(),
                               {.name = "vrh", .version = 3, .source = SourceOf(GetParam())});
  worker.timeouts.readMs = worker.timeouts.stallMs = 20000;
  RunWorkerToEnd(worker);
  worker.RecordOutcome(in.state);
  EXPECT_TRUE(in.state.UpdateFailed);
  EXPECT_NE(worker.FailureText().find("the transfer was stopped"), std::string::npos)
      << worker.FailureText();
  EXPECT_EQ(in.names(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Transports, HttpFetchStop,
                         testing::Values(Transport::kHttp, Transport::kUpdateServer));

TEST(DownloadWebFile, TheLauncherIsStoredAsVRHWhateverTheNamesCase) {
  Installation in;
  const std::string launcher = VersionNoteProgram("1.2.0.5");
  WebPeer web(HttpResponse("200 OK", launcher));
  in.state.WebBaseUrl = web.baseUrl();
  CDownloadWebFileThread worker(
      in.state, kHost, 1,
      {.fileName = "vRh.ExE", .source = DownloadSource::kWebServer, .announced = {}});
  RunToEnd(worker, in.state);
  EXPECT_FALSE(in.state.UpdateFailed) << worker.FailureText();
  EXPECT_EQ(worker.HttpResult, CDownloadWebFileThread::kHttpSuccess);
  EXPECT_EQ(web.requestLine(), "GET /updates/VRH.exe HTTP/1.1");
  EXPECT_NE(web.requestHead().find("\r\nAccept-Encoding: identity\r\n"), std::string::npos);
  EXPECT_EQ(in.names(), std::vector<std::string>{"VRH"});
  EXPECT_EQ(ReadFile(in.dir / "VRH"), launcher);
}

TEST(DownloadWebFile, OverHttpAnotherFileNameNamesTheOutput) {
  Installation in;
  TempDir elsewhere;
  const std::string launcher = VersionNoteProgram("1.2.0.5");
  WebPeer web(HttpResponse("200 OK", launcher));
  in.state.WebBaseUrl = web.baseUrl();
  CDownloadWebFileThread worker(in.state, kHost, 1,
                                {.fileName = (elsewhere / "new-launcher").string(),
                                 .source = DownloadSource::kWebServer,
                                 .announced = {}});
  RunToEnd(worker, in.state);
  EXPECT_FALSE(in.state.UpdateFailed) << worker.FailureText();
  EXPECT_EQ(web.requestLine(), "GET /updates/VRH.exe HTTP/1.1");
  EXPECT_EQ(ReadFile(elsewhere / "new-launcher"), launcher);
  EXPECT_FALSE(fs::exists(in.dir / "VRH"));
}

// The downloaded launcher's own version decides: at least the announced one (a release published
// since the question may be newer), and newer than the installed launcher. Anything else, an
// old launcher the operator once signed included, is a refused download that writes nothing.
TEST(DownloadWebFile, OnlyALauncherNewerThanTheInstalledAndAtLeastTheAnnouncedIsKept) {
  struct Case {
    const char* served;
    FileVersion announced;
    const char* installed;  // nullptr: no launcher installed
    std::string refusal;    // empty: kept
  };
  const Case cases[] = {
      {"1.2.0.5", {1, 2, 0, 5}, "1.2.0.4", ""},
      {"1.2.0.6", {1, 2, 0, 5}, "1.2.0.4", ""},
      {"1.2.0.5", {}, nullptr, ""},
      {"1.2.0.4",
       {1, 2, 0, 5},
       "1.2.0.3",
       "VRH.exe is version 1.2.0.4, older than the version 1.2.0.5 the update server announced"},
      {"1.2.0.4",
       {1, 2, 0, 4},
       "1.2.0.4",
       "VRH.exe is version 1.2.0.4, not newer than the installed launcher's 1.2.0.4"},
      {"1.1.9.9",
       {1, 1, 9, 9},
       "1.2.0.4",
       "VRH.exe is version 1.1.9.9, not newer than the installed launcher's 1.2.0.4"},
      {"",
       {1, 2, 0, 5},
       "1.2.0.4",
       "VRH.exe is version 0.0.0.0, older than the version 1.2.0.5 the update server announced"},
  };
  for (const Case& c : cases) {
    for (const Transport transport : {Transport::kHttp, Transport::kUpdateServer}) {
      SCOPED_TRACE(std::string(c.served) + (transport == Transport::kHttp ? " http" : " update"));
      Installation in;
      if (c.installed) WriteFile(in.dir / "vrh.exe", VersionNoteProgram(c.installed));
      WriteFile(in.dir / "VRH", "earlier download");
      const std::string launcher = *c.served ? VersionNoteProgram(c.served) : "no version";
      ScriptedPeer peer([&](PeerConnection& client) {
        if (transport == Transport::kHttp) {
          client.receiveHttpHead();
          client.send(HttpResponse("200 OK", launcher));
        } else {
          ReceiveUpdateRequest(client);
          client.send(Frame(protocol::kFetchLauncher, static_cast<int32_t>(launcher.size()),
                            Text(launcher)));
        }
      });
      in.state.WebBaseUrl = "http://127.0.0.1:" + std::to_string(peer.port()) + "/updates/";
      CDownloadWebFileThread worker(
          in.state, kHost, peer.port(),
          {.fileName = "VRH.exe", .source = SourceOf(transport), .announced = c.announced});
      RunToEnd(worker, in.state);
      EXPECT_EQ(in.state.UpdateFailed, !c.refusal.empty()) << worker.FailureText();
      EXPECT_EQ(in.state.RefusedDownload, c.refusal);
      EXPECT_EQ(ReadFile(in.dir / "VRH"), c.refusal.empty() ? launcher : "earlier download");
    }
  }
}

// The whole response carrying the package: an HTTP response, or a command-2 reply under fileName.
Bytes Response(Transport transport, const std::string& fileName, const std::string& package) {
  return transport == Transport::kHttp ? Text(HttpResponse("200 OK", package))
                                       : PackageFrame(fileName, package);
}

// Answers the request with the first `part` bytes of the response, waits until ready() holds,
// then sends the rest, or hangs up instead.
ScriptedPeer::Script AnswerInTwo(Transport transport, const Bytes& whole, size_t part,
                                 std::function<bool()> ready, bool hangUp = false) {
  return [transport, &whole, part, ready = std::move(ready), hangUp](PeerConnection& client) {
    if (transport == Transport::kHttp) {
      client.receiveHttpHead();
    } else {
      ReceiveUpdateRequest(client);
    }
    client.send(std::span(whole).first(part));
    client.waitFor(ready);
    if (!hangUp) client.send(std::span(whole).subspan(part));
  };
}

// A package larger than BodyBuffer keeps in memory, sent in two halves; the second half
// follows only once the main thread has seen the counters move.
class HttpFetchProgress : public testing::TestWithParam<Transport> {};

TEST_P(HttpFetchProgress, CountersMoveDuringALargeTransfer) {
  constexpr size_t kSize = BodyBuffer::kMemoryLimit * 3 / 2;
  std::string content(kSize, '\0');
  for (size_t i = 0; i < kSize; ++i) content[i] = static_cast<char>(i * 7 + i / 4096);
  const std::string package = Package("MainClass\\", "big.bin", content);
  const Bytes whole = Response(GetParam(), "vrhc3.ecd", package);

  Installation in;
  std::atomic<bool> seen{false};
  ScriptedPeer peer(AnswerInTwo(GetParam(), whole, whole.size() / 2, [&] { return seen.load(); }));
  in.state.WebBaseUrl = BaseUrl(peer.port());
  CRequestECDFileThread worker(in.state, in.directory, kHost, peer.port(),
                               {.name = "vrhc", .version = 3, .source = SourceOf(GetParam())});
  worker.timeouts = ShortTimeouts();
  worker.timeouts.readMs = worker.timeouts.stallMs = 30000;  // the halves wait for the test
  WorkerThread thread(worker);
  int32_t total = 0;
  int32_t received = 0;
  while (!worker.IsDone() && !seen) {
    total = worker.BytesTotal;
    received = worker.BytesReceived;
    seen = received > 0 && total > 0;
    std::this_thread::yield();
  }
  thread.Join();
  EXPECT_TRUE(seen);
  EXPECT_LT(received, worker.BytesTotal.load());
  EXPECT_EQ(worker.BytesReceived.load(), worker.BytesTotal.load());
  EXPECT_FALSE(in.state.UpdateFailed) << worker.FailureText();
  EXPECT_TRUE(ReadFile(in.dir / "vrhc.ecd") == package);
  EXPECT_EQ(in.names(), std::vector<std::string>{"vrhc.ecd"});
}

INSTANTIATE_TEST_SUITE_P(Transports, HttpFetchProgress,
                         testing::Values(Transport::kHttp, Transport::kUpdateServer));

// --- A data patch unpacked while it arrives ----------------------------------------------------

// A data patch of two files of 1 MiB below data\; when broken, the second one's size says
// 2 MiB, so the package ends inside it.
std::string TwoFilePatch(bool broken) {
  const std::string content(size_t{1} << 20, 'x');
  CStream plain;
  plain.WriteString("data\\");
  plain.WriteString("");
  plain.WriteInt(0);
  plain.WriteInt(2);
  for (const char* name : {"first.bin", "second.bin"}) {
    plain.WriteString("");
    plain.WriteString(name);
    const bool cut = broken && std::string_view(name) == "second.bin";
    plain.WriteInt(static_cast<int32_t>(content.size() * (cut ? 2 : 1)));
    plain.Write(content.data(), content.size());
  }
  plain.Scramble();
  return std::string(plain.Bytes().begin(), plain.Bytes().end());
}

// The first file, unpacked aside while the rest has not arrived; nothing installed yet.
bool FirstFileStagedOnly(const fs::path& dir) {
  if (fs::exists(dir / "data")) return false;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const fs::path staged = entry.path() / "data" / "first.bin";
    std::error_code error;
    if (fs::file_size(staged, error) == size_t{1} << 20) return true;
  }
  return false;
}

enum class Ending { kWhole, kCut, kBroken };

struct ArrivalCase {
  Transport transport;
  Ending ending;
};

void PrintTo(const ArrivalCase& c, std::ostream* out) {
  PrintTo(c.transport, out);
  *out << (c.ending == Ending::kWhole ? " whole" : c.ending == Ending::kCut ? " cut" : " broken");
}

class PatchArrival : public testing::TestWithParam<ArrivalCase> {};

// The peer sends the first 1.5 MiB and waits until the first file lies unpacked in the staging
// directory, with nothing installed; then it sends the rest, or hangs up. Only a whole, sound
// package reaches the installation; otherwise nothing is left at all.
TEST_P(PatchArrival, IsUnpackedAsItArrivesAndInstalledOnlyWhole) {
  const Ending ending = GetParam().ending;
  const std::string package = TwoFilePatch(ending == Ending::kBroken);
  const Bytes whole = Response(GetParam().transport, "vrh12.ecd", package);

  Installation in;
  std::atomic<bool> stagedFirst{false};
  ScriptedPeer peer(AnswerInTwo(
      GetParam().transport, whole, size_t{3} << 19,
      [&] { return stagedFirst = FirstFileStagedOnly(in.dir.path()); }, ending == Ending::kCut));
  in.state.WebBaseUrl = BaseUrl(peer.port());
  CRequestECDFileThread worker(
      in.state, in.directory, kHost, peer.port(),
      {.name = "vrh", .version = 12, .source = SourceOf(GetParam().transport)});
  worker.timeouts = ShortTimeouts();
  worker.timeouts.readMs = worker.timeouts.stallMs = 30000;  // the peer waits for the unpacking
  RunToEnd(worker, in.state);

  EXPECT_TRUE(stagedFirst);
  if (ending == Ending::kWhole) {
    EXPECT_FALSE(in.state.UpdateFailed) << worker.FailureText();
    EXPECT_EQ(in.names(), (std::vector<std::string>{"data/", "data/first.bin", "data/second.bin",
                                                    "vrh.files"}));
  } else {
    EXPECT_TRUE(in.state.UpdateFailed);
    EXPECT_EQ(in.names(), std::vector<std::string>{});
  }
}

INSTANTIATE_TEST_SUITE_P(Endings, PatchArrival,
                         testing::Values(ArrivalCase{Transport::kHttp, Ending::kWhole},
                                         ArrivalCase{Transport::kHttp, Ending::kCut},
                                         ArrivalCase{Transport::kHttp, Ending::kBroken},
                                         ArrivalCase{Transport::kUpdateServer, Ending::kWhole},
                                         ArrivalCase{Transport::kUpdateServer, Ending::kCut},
                                         ArrivalCase{Transport::kUpdateServer, Ending::kBroken}));

}  // namespace
}  // namespace vrh
