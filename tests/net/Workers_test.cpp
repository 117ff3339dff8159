/*
 * Runs each update-server and game-server worker against a ScriptedPeer on the loopback. It checks
 * the exact request bytes a worker sends, what a run leaves behind when the peer answers well or
 * badly, and how launcher versions compare. A test builds an Installation, starts the peer, makes
 * the worker with the peer's port, and runs it to the end with the short time-outs from
 * NetTestSupport. The peer table compares a whole Observed snapshot, so a row states only the
 * fields its run should change, and any other field that moves fails the test.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "core/CDirectory.h"
#include "core/LauncherState.h"
#include "core/UpdateProtocol.h"
#include "net/CDownloadWebFileThread.h"
#include "net/CGetCurrentFileVersion.h"
#include "net/CGetLatestClassVersionThread.h"
#include "net/CGetLatestVersionThread.h"
#include "net/CPingGameServerThread.h"
#include "net/CPingThread.h"
#include "net/CRequestECDFileThread.h"
#include "net/NetTestSupport.h"
#include "support/TempDir.h"

namespace vrh {
namespace {

using namespace test;
namespace fs = std::filesystem;

constexpr const char* kHost = "127.0.0.1";

// A program directory and the launcher state that points at it.
struct Installation {
  TempDir dir;
  // Members are built in declaration order, so dir already exists when state is built from its
  // path.
  LauncherState state{dir.path(), Deployment{}};
  CDirectory directory;
};

// --- The requests on the wire --------------------------------------------------------------

using MakeWorker = std::function<std::unique_ptr<Worker>(Installation&, int port)>;

// request is the whole expected request: a little-endian command, the payload length, then the
// payload.
struct WireCase {
  const char* name;
  MakeWorker make;
  Bytes request;
};

// Both tables fetch packages through this helper. For a four-character name and version 3, the
// payload is 9 bytes: the name, a terminating zero, and the version as a four-byte integer.
std::unique_ptr<Worker> FetchPackage(Installation& in, int port, const char* name,
                                     int32_t version) {
  return std::make_unique<CRequestECDFileThread>(
      in.state, in.directory, kHost, port,
      PackageRequest{.name = name, .version = version, .source = DownloadSource::kUpdateServer});
}

std::unique_ptr<Worker> FetchLauncher(Installation& in, int port, const char* fileName) {
  return std::make_unique<CDownloadWebFileThread>(
      in.state, kHost, port,
      LauncherRequest{
          .fileName = fileName, .source = DownloadSource::kUpdateServer, .announced = {}});
}

// gtest prints a parameter through PrintTo, so failure messages show the row's name instead of its
// bytes.
void PrintTo(const WireCase& c, std::ostream* out) {
  *out << c.name;
}

class WorkerWire : public testing::TestWithParam<WireCase> {};

TEST_P(WorkerWire, SendsTheRequestByteForByte) {
  Installation in;
  // The script reads one whole request by its header's length and sends nothing back, so only the
  // bytes the peer received are compared, not the worker's outcome.
  ScriptedPeer peer([](PeerConnection& client) { ReceiveUpdateRequest(client); });
  auto worker = GetParam().make(in, peer.port());
  RunToEnd(*worker);
  EXPECT_EQ(peer.receivedBy(0), GetParam().request);
}

INSTANTIATE_TEST_SUITE_P(
    Requests, WorkerWire,
    testing::Values(
        WireCase{"Ping",
                 [](Installation& in, int port) -> std::unique_ptr<Worker> {
                   // Ping sends a header only: command 0 and length 0, eight zero bytes.
                   return std::make_unique<CPingThread>(in.state, kHost, port);
                 },
                 Bytes(8, 0)},
        WireCase{"LatestData",
                 [](Installation& in, int port) -> std::unique_ptr<Worker> {
                   // Command 1 with a four-byte payload. The client-version row below uses the
                   // same command with five bytes.
                   return std::make_unique<CGetLatestVersionThread>(in.state, kHost, port);
                 },
                 {1, 0, 0, 0, 4, 0, 0, 0, 0x76, 0x72, 0x68, 0}},
        WireCase{"LatestClient",
                 [](Installation& in, int port) -> std::unique_ptr<Worker> {
                   return std::make_unique<CGetLatestClassVersionThread>(in.state, kHost, port);
                 },
                 {1, 0, 0, 0, 5, 0, 0, 0, 0x76, 0x72, 0x68, 0x63, 0}},
        WireCase{"CurrentFileVersion",
                 [](Installation& in, int port) -> std::unique_ptr<Worker> {
                   // Command 3 with an eight-byte payload. The launcher fetch sends the same
                   // payload under command 4.
                   return std::make_unique<CGetCurrentFileVersion>(in.state, kHost, port);
                 },
                 {3, 0, 0, 0, 8, 0, 0, 0, 0x76, 0x72, 0x68, 0x2E, 0x65, 0x78, 0x65, 0}},
        WireCase{"FetchClientCode3",
                 [](Installation& in, int port) { return FetchPackage(in, port, "vrhc", 3); },
                 {2, 0, 0, 0, 9, 0, 0, 0, 0x76, 0x72, 0x68, 0x63, 0, 3, 0, 0, 0}},
        WireCase{"FetchLauncher",
                 [](Installation& in, int port) { return FetchLauncher(in, port, "VRH.exe"); },
                 {4, 0, 0, 0, 8, 0, 0, 0, 0x76, 0x72, 0x68, 0x2E, 0x65, 0x78, 0x65, 0}}),
    [](const auto& info) { return info.param.name; });

TEST(PingGameServerWire, SendsAScrambledStatusRequest) {
  Installation in;
  ScriptedPeer peer([](PeerConnection& client) { ReceiveGameRequest(client); });
  CPingGameServerThread worker(in.state, kHost, peer.port());
  RunToEnd(worker);
  const Bytes request = peer.receivedBy(0);
  // 11 bytes: a length prefix of 7, then seven scrambled bytes.
  ASSERT_EQ(request.size(), 11u);
  EXPECT_EQ(Bytes(request.begin(), request.begin() + 4), Int(7));
  // Only bounds are checked here: at least four bits set in the key, and 75 to 124 for the byte
  // after it. The five bytes that follow must equal the plain status request once XORed with the
  // key.
  const uint8_t key = request[4];
  EXPECT_GE(std::popcount(key), 4);
  EXPECT_GE(request[5], 75);
  EXPECT_LE(request[5], 124);
  const Bytes plain = {0, 0, 0, 0, 0x74};
  for (size_t i = 0; i < plain.size(); ++i) EXPECT_EQ(request[6 + i] ^ key, plain[i]) << i;
}

// --- Peers that misbehave ------------------------------------------------------------------

// What a run can change: the results the worker hands back, the client-code file and the launcher
// file.
struct Observed {
  bool failed = false;
  std::string ExternalAddress = "before";
  // These starting values differ from anything a row expects, so an unintended write does not pass
  // unnoticed.
  int32_t LatestDataVersion = -7;
  int32_t PlayersOnline = -1;
  int32_t NewsMode = -2;
  std::string NewsCaption = "old caption";
  std::string NewsHtml = "old html";
  std::string clientCode = "old client code";
  bool launcherWritten = false;

  // The defaulted comparison covers every field, so one EXPECT_EQ checks the whole run.
  bool operator==(const Observed&) const = default;
};

void PrintTo(const Observed& o, std::ostream* out) {
  *out << "{failed=" << o.failed << " address=" << o.ExternalAddress
       << " latest=" << o.LatestDataVersion << " players=" << o.PlayersOnline
       << " mode=" << o.NewsMode << " caption=" << o.NewsCaption << " html=" << o.NewsHtml
       << " client=" << o.clientCode << " launcher=" << o.launcherWritten << "}";
}

// The game-status worker starts from the status the launcher knows.
void Prepare(Installation& in, const Observed& before) {
  in.state.PlayersOnline = before.PlayersOnline;
  in.state.NewsMode = before.NewsMode;
  in.state.NewsCaption = before.NewsCaption;
  in.state.NewsHtml = before.NewsHtml;
  // The old client code is written first, so a fetch that breaks off can be seen to leave the file
  // as it was.
  WriteFile(in.dir / "vrhc.ecd", before.clientCode);
  // With a limit of 1024 bytes, the rows that announce 1025 are one byte over it.
  in.state.deployment.maxBodyBytes = 1024;
}

// The results as the launcher takes them: a worker's answer only when it succeeded, the game
// status in any case.
Observed Observe(const Installation& in, const Worker& worker, const Observed& before) {
  Observed o = before;
  o.failed = worker.Failed();
  if (const auto* ping = dynamic_cast<const CPingThread*>(&worker); ping && !o.failed) {
    o.ExternalAddress = ping->ExternalAddress();
  }
  if (const auto* query = dynamic_cast<const CGetLatestVersionThread*>(&worker);
      query && !o.failed) {
    o.LatestDataVersion = query->LatestVersion();
  }
  // The status is read even when the run failed, so GameReplyBreaksOffInsideItsFields can show the
  // player count that arrived before the reply broke off.
  if (const auto* game = dynamic_cast<const CPingGameServerThread*>(&worker)) {
    o.PlayersOnline = game->Status().playersOnline;
    o.NewsMode = game->Status().newsMode;
    o.NewsCaption = game->Status().newsCaption;
    o.NewsHtml = game->Status().newsHtml;
  }
  o.clientCode = ReadFile(in.dir / "vrhc.ecd");
  // No row in the table expects this to become true.
  o.launcherWritten = fs::exists(in.dir / "VRH");
  return o;
}

enum class Kind { kPing, kLatest, kGame, kFetchClientCode, kFetchLauncher };

// expect edits a copy of the starting values, and the run's Observed must equal the result.
struct PeerCase {
  const char* name;
  Kind kind;
  std::function<void(PeerConnection&)> script;
  std::function<void(Observed&)> expect;  // changes from the values before the run
};

std::unique_ptr<Worker> Make(Kind kind, Installation& in, int port) {
  switch (kind) {
    case Kind::kPing:
      return std::make_unique<CPingThread>(in.state, kHost, port);
    case Kind::kLatest:
      return std::make_unique<CGetLatestVersionThread>(in.state, kHost, port);
    case Kind::kGame:
      return std::make_unique<CPingGameServerThread>(in.state, kHost, port);
    case Kind::kFetchClientCode:
      return FetchPackage(in, port, "vrhc", 3);
    case Kind::kFetchLauncher:
      return FetchLauncher(in, port, "VRH.exe");
  }
  // Reached only for a value outside the enumerators handled above.
  return nullptr;
}

// Answers an update-server request with the given bytes, then closes.
std::function<void(PeerConnection&)> Answer(Bytes reply, size_t pieceSize = SIZE_MAX) {
  // The reply is captured by value, so the script still owns it when the peer runs it after Answer
  // has returned.
  return [reply, pieceSize](PeerConnection& client) {
    ReceiveUpdateRequest(client);
    client.sendInPieces(reply, pieceSize);
  };
}

std::function<void(PeerConnection&)> AnswerGame(Bytes reply) {
  // The game-server counterpart of Answer: it reads a length-prefixed request and sends the reply
  // in one piece.
  return [reply](PeerConnection& client) {
    ReceiveGameRequest(client);
    client.send(reply);
  };
}

// Builds a CStream for the Frame overload that takes the length from the stream's size.
CStream Body(const std::function<void(CStream&)>& fields) {
  CStream body;
  fields(body);
  return body;
}

// Tag 0x74, players 5, mode 0 and two empty zero-terminated strings. GameReplyOneBytePerChunk
// expects exactly these.
const Bytes kStatus = Concat({Bytes{0x74}, Int(5), Int(0), Bytes{0}, Bytes{0}});

// For rows where only the failure flag may change and every other field keeps its starting value.
void Failed(Observed& o) {
  o.failed = true;
}

void PrintTo(const PeerCase& c, std::ostream* out) {
  *out << c.name;
}

class WorkerPeers : public testing::TestWithParam<PeerCase> {};

TEST_P(WorkerPeers, GiveTheSpecifiedOutcome) {
  Installation in;
  const Observed before;
  Prepare(in, before);
  ScriptedPeer peer(GetParam().script);
  auto worker = Make(GetParam().kind, in, peer.port());
  RunToEnd(*worker);
  // The worker must have finished on its own, whatever the peer did.
  EXPECT_TRUE(worker->IsDone());
  Observed expected = before;
  GetParam().expect(expected);
  // The failure text is printed only to explain a mismatch.
  EXPECT_EQ(Observe(in, *worker, before), expected) << worker->FailureText();
}

// One row per misbehaving (or well-behaved) peer: what it answers and what the worker leaves.
const PeerCase kPeerCases[] = {
    {"NoAnswer", Kind::kPing,
     [](PeerConnection& client) {
       ReceiveUpdateRequest(client);
       // The peer keeps the connection open without answering, so the worker has to give up within
       // its short time-outs for the run to end.
       client.waitForClientClose();
     },
     Failed},
    {"BodyInManyPieces", Kind::kPing,
     Answer(Frame(0, Body([](CStream& b) { b.WriteString("203.0.113.7"); })), 1),
     [](Observed& o) { o.ExternalAddress = "203.0.113.7"; }},
    {"BodyShortThenClose", Kind::kPing, Answer(Frame(0, 20, Text("1.2.3"))), Failed},
    {"NegativeLength", Kind::kPing, Answer(Frame(0, -1, {})), Failed},
    {"LengthOverTheLimit", Kind::kPing,
     [](PeerConnection& client) {
       ReceiveUpdateRequest(client);
       // A length of 1025 is one over the limit. The peer then waits instead of closing, so the
       // failure cannot come from a closed connection.
       client.send(Frame(0, 1025, {}));
       client.waitForClientClose();
     },
     Failed},
    {"WrongCommandCode", Kind::kPing,
     Answer(Frame(1, Body([](CStream& b) { b.WriteString("203.0.113.7"); }))), Failed},
    {"EmptyPingBody", Kind::kPing, Answer(Frame(0, 0, {})),
     [](Observed& o) { o.ExternalAddress = ""; }},
    {"LatestVersionWithoutItsInteger", Kind::kLatest,
     Answer(Frame(1, Body([](CStream& b) { b.WriteString("vrh"); }))), Failed},
    {"LatestVersion", Kind::kLatest, Answer(Frame(1, Body([](CStream& b) {
                                                    // A reply of the string and then the integer 12. The
                                                    // row above sends the string alone and must fail.
                                                    b.WriteString("vrh");
                                                    b.WriteInt(12);
                                                  }))),
     [](Observed& o) { o.LatestDataVersion = 12; }},
    {"GameStatus", Kind::kGame,
     AnswerGame(GameFrame(Concat(
         {Bytes{0x74}, Int(42), Int(3), Text("Hi"), Bytes{0}, Text("<b>news</b>"), Bytes{0}}))),
     [](Observed& o) {
       // The reply's fields in order: tag, players, mode, then caption and html, each followed by
       // a zero byte.
       o.PlayersOnline = 42;
       o.NewsMode = 3;
       o.NewsCaption = "Hi";
       o.NewsHtml = "<b>news</b>";
     }},
    {"GameReplyOneBytePerChunk", Kind::kGame, AnswerGame(GameFrame(kStatus, 1)),
     [](Observed& o) {
       o.PlayersOnline = 5;
       o.NewsMode = 0;
       o.NewsCaption = "";
       o.NewsHtml = "";
     }},
    {"GameTagNotT", Kind::kGame,
     AnswerGame(GameFrame(Concat({Bytes{0x75}, Int(5), Int(0), Bytes{0}, Bytes{0}}))), Failed},
    {"GameReplyBreaksOffInsideItsFields", Kind::kGame,
     AnswerGame(GameFrame(Concat({Bytes{0x74}, Int(9), Bytes{1, 0}}))),
     [](Observed& o) {
       // After the player count, two bytes arrive where a four-byte mode belongs. The run fails,
       // yet the count of 9 it read stays.
       o.failed = true;
       o.PlayersOnline = 9;
     }},
    {"GameCloseAfterLengthPrefix", Kind::kGame,
     [](PeerConnection& client) {
       ReceiveGameRequest(client);
       // A prefix announcing 7 bytes, then the connection closes with no message.
       client.send(Int(7));
     },
     Failed},
    {"GameLengthOverTheLimit", Kind::kGame,
     [](PeerConnection& client) {
       ReceiveGameRequest(client);
       // A prefix of 1025 bytes, one over the 1024 limit, while the peer holds the connection
       // open.
       client.send(Int(1025));
       client.waitForClientClose();
     },
     Failed},
    {"PackageShorterThanItsSize", Kind::kFetchClientCode, Answer(Frame(2, Body([](CStream& b) {
                                                                         // The package announces 10 bytes but only 5 follow.
                                                                         // The run fails and vrhc.ecd keeps its old text.
                                                                         b.WriteString("vrhc");
                                                                         b.WriteInt(3);
                                                                         b.WriteString("vrhc3.ecd");
                                                                         b.WriteInt(10);
                                                                         b.Write("12345", 5);
                                                                       }))),
     Failed},
    {"LauncherWithWrongCommandCode", Kind::kFetchLauncher, Answer(Frame(2, 3, Text("exe"))),
     Failed},
    // A launcher whose file carries no version is never newer than the installed one.
    {"LauncherWithoutAVersion", Kind::kFetchLauncher, Answer(Frame(4, 3, Text("exe"))), Failed},
};

INSTANTIATE_TEST_SUITE_P(Table, WorkerPeers, testing::ValuesIn(kPeerCases),
                         [](const auto& info) { return info.param.name; });

// The failure of a length over the limit comes from the length, not from waiting for a body.
TEST(WorkerLimits, RefusesALengthOverTheLimitBeforeReadingIt) {
  Installation in;
  in.state.deployment.maxBodyBytes = 1024;
  ScriptedPeer peer([](PeerConnection& client) {
    ReceiveUpdateRequest(client);
    // The largest positive length, with no body behind it and the connection held open. The exact
    // text shows the length was refused before any read of the body.
    client.send(Frame(0, 0x7fffffff, {}));
    client.waitForClientClose();
  });
  CPingThread worker(in.state, kHost, peer.port());
  RunToEnd(worker);
  EXPECT_TRUE(worker.Failed());
  EXPECT_EQ(worker.FailureText(), "length over the limit");
}

TEST(WorkerLimits, ConnectionRefusedFails) {
  Installation in;
  int port = 0;
  {
    // The temporary peer is destroyed at the end of this statement, leaving only its port number.
    port = ScriptedPeer([](PeerConnection&) {}).port();
  }  // nothing listens there any more
  CPingThread worker(in.state, kHost, port);
  RunToEnd(worker);
  EXPECT_TRUE(worker.IsDone());
  EXPECT_TRUE(worker.Failed());
}

// --- Launcher version comparison -----------------------------------------------------------

TEST(CurrentFileVersion, ComparesPartByPartAsSignedIntegers) {
  struct Case {
    FileVersion server, local;
    bool newer;
  };
  // The first differing part decides, compared as signed. A first part of -1 is older than 0, and
  // {1,0,0,0} is newer than {0,9,9,9} whatever the later parts.
  const Case cases[] = {
      {{1, 2, 0, 0}, {1, 1, 9, 9}, true},   {{1, 2, 0, 0}, {1, 2, 0, 0}, false},
      {{0, 0, 0, 1}, {0, 0, 0, 0}, true},   {{2, 0, 0, 0}, {1, 9, 0, 0}, true},
      {{1, 0, 0, 5}, {1, 0, 0, 7}, false},  {{1, 0, 0, 0}, {0, 9, 9, 9}, true},
      {{-1, 0, 0, 0}, {0, 0, 0, 0}, false}, {{0, 0, 0, 0}, {-1, 5, 5, 5}, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsNewerVersion(c.server, c.local), c.newer)
        << c.server.ToString() << " vs " << c.local.ToString();
  }
}

// Against a launcher file without version information (0.0.0.0), found whatever its case.
TEST(CurrentFileVersion, FindsANewLauncherOnlyWhenTheServersIsNewer) {
  for (const auto& [server, newer] : {std::tuple{Int(0), false}, std::tuple{Int(1), true}}) {
    Installation in;
    WriteFile(in.dir / "VRH.EXE", "not a program");
    ScriptedPeer peer(Answer(Frame(3, 16, Concat({Int(0), Int(0), Int(0), server}))));
    CGetCurrentFileVersion worker(in.state, kHost, peer.port());
    RunToEnd(worker);
    EXPECT_FALSE(worker.Failed()) << worker.FailureText();
    EXPECT_EQ(worker.NewLauncherAvailable(), newer);
  }
}

}  // namespace
}  // namespace vrh
