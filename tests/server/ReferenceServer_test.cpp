// The reference server against a raw client on real sockets, byte for byte.
#include "server/ReferenceServer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <latch>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "core/CStream.h"
#include "core/UpdateProtocol.h"
#include "platform/FileVersion.h"
#include "platform/ServerProcess.h"
#include "support/TempDir.h"
#include "support/TestClient.h"

namespace vrh::server {
namespace {

namespace fs = std::filesystem;
using test::Exchange;
using test::TempDir;
using test::TestClient;
using test::WriteFile;
using Bytes = std::vector<uint8_t>;

// Body limit handed to the server in Options; over-the-limit cases use kMaxBody + 1 so they miss
// by one byte, and kEndlessFrame announces exactly this many so it is accepted and then waits.
constexpr int64_t kMaxBody = 1024;

// Callers write Text({"vrh\0", 4}) to keep the terminating zero that wire strings carry; a plain
// literal would stop at it.
Bytes Text(std::string_view text) {
  return Bytes(text.begin(), text.end());
}

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// Encodes through CStream as the server does, so expected integers get the server's byte order
// without the test spelling it out.
Bytes Int(int32_t value) {
  CStream stream;
  stream.WriteInt(value);
  return stream.Bytes();
}

// An update-server request as the launcher builds it.
Bytes Request(int32_t command, std::initializer_list<std::string> strings = {},
              std::initializer_list<int32_t> ints = {}) {
  // Strings go before integers, the order a fetch carries its name and version; FinishFrame comes
  // last, after every field.
  CStream frame = protocol::BeginFrame(command);
  for (const std::string& text : strings) frame.WriteString(text);
  for (const int32_t value : ints) frame.WriteInt(value);
  protocol::FinishFrame(frame);
  return frame.Bytes();
}

Bytes Fetch(const std::string& name, int32_t version) {
  return Request(protocol::kFetchPackage, {name}, {version});
}

// The game-server status request: length prefix, then the scrambled message.
Bytes StatusRequest(int32_t code, uint8_t tag) {
  // Scramble runs before Size is read, so the length prefix counts the bytes actually sent after
  // it.
  CStream message;
  message.WriteInt(code);
  message.WriteByte(tag);
  message.Scramble();
  return Concat({Int(static_cast<int32_t>(message.Size())), message.Bytes()});
}

std::string Contents(size_t size, int salt) {
  std::string bytes(size, '\0');
  // Deterministic filler: size 3 with salt 1 gives 1>>3, 132>>3 and 263>>3, that is 0, 16 and 32;
  // another salt gives other bytes, so a mixed-up file shows in a comparison.
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 131 + salt) >> 3);
  return bytes;
}

// Collects the server's log lines.
struct LogLines {
  // The sink is called from server threads while the test reads, so every access takes this mutex.
  std::mutex mutex;
  std::vector<std::string> lines;

  std::condition_variable added;

  // The lambda holds this, so the LogLines must outlive the server; the fixture declares m_server
  // after m_log, so the server is destroyed first.
  LogSink sink() {
    return [this](std::string_view line) {
      const std::lock_guard lock(mutex);
      lines.emplace_back(line);
      // Wakes countOnceAt, which re-checks its count on every added line.
      added.notify_all();
    };
  }
  size_t count(std::string_view text) {
    const std::lock_guard lock(mutex);
    return CountLocked(text);
  }
  // The count once it reaches wanted, or as it stands after a while: lines about other
  // connections (one closed to make room) come from their own threads.
  size_t countOnceAt(std::string_view text, size_t wanted) {
    std::unique_lock lock(mutex);
    // Waits at most 20 seconds and returns the count either way, so a shortfall fails a comparison
    // instead of hanging.
    added.wait_for(lock, std::chrono::seconds(20),
                   [&] { return CountLocked(text) >= wanted; });
    return CountLocked(text);
  }

 private:
  // One per line containing text, however often it occurs there; the caller must hold mutex.
  size_t CountLocked(std::string_view text) const {
    return std::ranges::count_if(
        lines, [&](const std::string& line) { return line.find(text) != std::string::npos; });
  }
};

size_t CountOf(std::string_view text, std::string_view part) {
  size_t count = 0;
  // Restarting one past each hit counts overlapping occurrences: "aaa" holds "aa" twice.
  for (size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

// A repository whose files exercise the naming rules: only "vrh1", "vrh12" and "vrhc3" are
// packages; the rest look alike but are not.
class ReferenceServerTest : public ::testing::Test {
 protected:
  // Of these files only vrh1, vrh12 and vrhc3 count as packages, so the latest vrh is 12 and the
  // latest vrhc is 3 in every test.
  ReferenceServerTest() {
    WriteFile(m_repo / "vrh1.ecd", Contents(100, 1));
    WriteFile(m_repo / "vrh12.ecd", m_patch12);
    WriteFile(m_repo / "vrhc3.ecd", Contents(5000, 3));
    // Empty, so the launcher commands answer a zero version and a zero length until a test copies
    // a real program over it.
    WriteFile(m_repo / "VRH.exe", "");
    // Signatures exist only for vrh12.ecd and VRH.exe; notes.txt.sig has no published file beside
    // it and vrhc3.ecd has none.
    WriteFile(m_repo / "vrh12.ecd.sig", "sig12");
    WriteFile(m_repo / "VRH.exe.sig", "sigexe");
    WriteFile(m_repo / "notes.txt.sig", "decoy");
    // Each decoy pairs with a refused case: a leading zero, a number past 32 bits, no number, a
    // sign, capitals, a suffix, a prefix and a missing number.
    for (const char* decoy : {"vrh0100.ecd", "vrh99999999999.ecd", "vrh.ecd", "vrh-5.ecd",
                              "VRH80.ecd", "vrh70.ecd.bak", "xvrh40.ecd", "vrhc.ecd"}) {
      WriteFile(m_repo / decoy, "decoy");
    }
    // A directory under a package's name, asked for as version 50 and over HTTP.
    fs::create_directories(m_repo / "vrh50.ecd");
    // Outside the repository, since m_repo is a subdirectory of m_work: the target of every
    // path-escape case.
    WriteFile(m_work / "secret.txt", "secret");
  }

  ServerOptions Options(std::chrono::milliseconds timeout = std::chrono::minutes(1)) {
    ServerOptions options;
    options.repoDir = m_repo;
    // Every port is 0; tests only use the numbers the server reports after Start.
    options.updatePort = 0;
    options.gamePort = 0;
    options.httpPort = 0;
    // Players, news mode, caption and news HTML, read back in this order by the game status test.
    options.game = {42, 2, "Patch 7", "<b>news</b>"};
    options.limits = {timeout, kMaxBody};
    options.log = m_log.sink();
    return options;
  }

  ReferenceServer& Start(ServerOptions options) {
    // Held in the fixture so the server runs until the test ends; a second Start replaces and
    // destroys the first.
    m_server = std::make_unique<ReferenceServer>(std::move(options));
    m_server->Start();
    return *m_server;
  }
  ReferenceServer& Start() { return Start(Options()); }

  TempDir m_work;
  // Built from m_work, which is declared first and so already constructed.
  fs::path m_repo = m_work / "updates";
  std::string m_patch12 = Contents(200 * 1024, 12);  // several chunks
  LogLines m_log;
  std::unique_ptr<ReferenceServer> m_server;
};

TEST_F(ReferenceServerTest, AnswersEachCommandByteForByte) {
  // Each reply is the command, the payload length, then the payload: "latest vrh" has 8 = 4 for
  // "vrh\0" and 4 for version 12; an empty name gives 5 = 1 + 4.
  const uint16_t port = Start().UpdatePort();
  // Launcher names match in any case ("VRH.EXE" finds VRH.exe.sig), while package names do not
  // ("VRH" has no version).
  struct Case {
    const char* what;
    Bytes request;
    Bytes reply;
  };
  // The data patch payload is 4 + 4 + 10 + 4 + 204800: name with its zero, version, file name with
  // its zero, size, then the file; a signature is its bare bytes, 5 for sig12, with no zero.
  const Case cases[] = {
      {"ping", Bytes(8, 0), Concat({Int(0), Int(10), Text({"127.0.0.1\0", 10})})},
      {"latest vrh", Request(1, {"vrh"}), Concat({Int(1), Int(8), Text({"vrh\0", 4}), Int(12)})},
      {"latest vrhc", Request(1, {"vrhc"}), Concat({Int(1), Int(9), Text({"vrhc\0", 5}), Int(3)})},
      {"unknown package", Request(1, {"abc"}),
       Concat({Int(1), Int(8), Text({"abc\0", 4}), Int(0)})},
      {"capitals", Request(1, {"VRH"}), Concat({Int(1), Int(8), Text({"VRH\0", 4}), Int(0)})},
      {"a path", Request(1, {"../vrh"}), Concat({Int(1), Int(11), Text({"../vrh\0", 7}), Int(0)})},
      {"empty name", Request(1, {""}), Concat({Int(1), Int(5), Bytes{0}, Int(0)})},
      {"empty launcher's version", Request(3, {"vrh.exe"}),
       Concat({Int(3), Int(16), Int(0), Int(0), Int(0), Int(0)})},
      {"empty launcher", Request(4, {"vrh.exe"}), Concat({Int(4), Int(0)})},
      {"data patch 12", Fetch("vrh", 12),
       Concat({Int(2), Int(4 + 4 + 10 + 4 + 200 * 1024), Text({"vrh\0", 4}), Int(12),
               Text({"vrh12.ecd\0", 10}), Int(200 * 1024), Text(m_patch12)})},
      {"signature of patch 12", Request(5, {"vrh12.ecd"}), Concat({Int(5), Int(5), Text("sig12")})},
      {"signature of the launcher", Request(5, {"VRH.EXE"}),
       Concat({Int(5), Int(6), Text("sigexe")})},
      {"client code 3", Fetch("vrhc", 3),
       Concat({Int(2), Int(5 + 4 + 10 + 4 + 5000), Text({"vrhc\0", 5}), Int(3),
               Text({"vrhc3.ecd\0", 10}), Int(5000), Text(Contents(5000, 3))})},
  };
  for (const Case& c : cases) {
    const auto reply = Exchange(port, c.request);
    // The server closes after each answer: one request per connection.
    EXPECT_TRUE(reply.closed) << c.what;
    EXPECT_EQ(reply.bytes, c.reply) << c.what;
  }
  // One "update" line per connection, so exactly one per case.
  EXPECT_EQ(m_log.count("update 127.0.0.1:"), std::size(cases));
  EXPECT_EQ(m_log.count("fetch 'vrh' 12 -> sent vrh12.ecd (204800 bytes)"), 1u);
}

// A version 2 PROXY protocol header: command (0x21 PROXY, 0x20 LOCAL), family, addresses.
Bytes ProxyV2(uint8_t command, uint8_t family, const Bytes& addresses) {
  // The address length takes two bytes, high byte first: 12 address bytes give 0 then 12, 36 give
  // 0 then 36.
  const Bytes fields = {command, family, static_cast<uint8_t>(addresses.size() >> 8),
                        static_cast<uint8_t>(addresses.size())};
  return Concat({Text(std::string_view("\r\n\r\n\0\r\nQUIT\n", 12)), fields, addresses});
}

// The ping answer: command 0, then the address with its zero, the length counting that zero (9
// characters give 10).
Bytes PingReply(const std::string& address) {
  return Concat({Int(0), Int(static_cast<int32_t>(address.size() + 1)),
                 Text(std::string_view(address.c_str(), address.size() + 1))});
}

// Behind a balancer (127.0.0.1 here) each connection names its player in a PROXY protocol
// header, version 1 or 2: the ping answers the player's address and the log names it. A
// connection from the balancer without a valid header is refused; one from elsewhere needs none.
TEST_F(ReferenceServerTest, ABalancersPlayersAreSeenAsThemselves) {
  ServerOptions options = Options();
  // Connections from this address must start with a PROXY header, whose address replaces the
  // peer's in the ping answer and the log.
  options.proxyProtocolFrom = {"127.0.0.1"};
  const uint16_t port = Start(std::move(options)).UpdatePort();
  // Address blocks for the v2 headers: 12 bytes for the IPv4 family and 36 for IPv6.
  const Bytes v4 = {198, 51, 100, 9, 127, 0, 0, 1, 0xc8, 0x02, 0x1b, 0x9e};
  Bytes v6(36, 0);
  v6[0] = 0x20, v6[1] = 0x01, v6[2] = 0x0d, v6[3] = 0xb8, v6[15] = 9, v6[31] = 1;
  struct Case {
    const char* what;
    Bytes header;
    const char* seen;  // null: refused, closed without an answer
  };
  // A null seen means closed with nothing sent; "v1 unknown" and "v2 local" are accepted and
  // answer the balancer's own address.
  const Case cases[] = {
      {"v1 TCP4", Text("PROXY TCP4 203.0.113.7 127.0.0.1 51234 7070\r\n"), "203.0.113.7"},
      {"v1 TCP6", Text("PROXY TCP6 2001:db8::7 ::1 51234 7070\r\n"), "2001:db8::7"},
      {"v1 unknown", Text("PROXY UNKNOWN\r\n"), "127.0.0.1"},
      {"v2 TCP4", ProxyV2(0x21, 0x11, v4), "198.51.100.9"},
      {"v2 TCP6", ProxyV2(0x21, 0x21, v6), "2001:db8::9"},
      {"v2 local", ProxyV2(0x20, 0x00, {}), "127.0.0.1"},
      {"no header", {}, nullptr},
      {"v1 malformed", Text("PROXY TCP4 203.0.113 127.0.0.1 1 2\r\n"), nullptr},
      {"v1 TCP4 naming IPv6", Text("PROXY TCP4 2001:db8::7 ::1 1 2\r\n"), nullptr},
      {"v1 without its end", Text("PROXY TCP4 " + std::string(120, '1')), nullptr},
      {"v2 of version 3", ProxyV2(0x31, 0x11, v4), nullptr},
      {"v2 cut short", ProxyV2(0x21, 0x11, Bytes(4, 1)), nullptr},
  };
  for (const Case& c : cases) {
    // The header and then the 8-byte ping on one connection; the no-header case sends the ping
    // alone.
    const auto reply = Exchange(port, Concat({c.header, Bytes(8, 0)}));
    EXPECT_TRUE(reply.closed) << c.what;
    EXPECT_EQ(reply.bytes, c.seen ? PingReply(c.seen) : Bytes{}) << c.what;
  }
  // Another loopback address, not listed as a balancer, so its bare ping is answered with its own
  // address.
  TestClient direct(port, "127.0.0.2");
  direct.send(Bytes(8, 0));
  EXPECT_EQ(direct.readToEnd().bytes, PingReply("127.0.0.2"));
  // The log gives the player's address and port from the header.
  EXPECT_EQ(m_log.count("update 203.0.113.7:51234 ping -> answered 203.0.113.7"), 1u);
  // Exactly one refused connection logs this reason.
  EXPECT_EQ(m_log.count("-> refused: no PROXY protocol header from the balancer, closed"), 1u);
}

// The per-address cap counts the players behind the balancer, not the balancer.
TEST_F(ReferenceServerTest, TheCapPerAddressCountsEachPlayerBehindTheBalancer) {
  ServerOptions options = Options();
  options.proxyProtocolFrom = {"127.0.0.1"};
  // One per address: were the balancer counted, the second player would have to push out the
  // first.
  options.limits.maxConnectionsPerAddress = 1;
  const uint16_t port = Start(std::move(options)).UpdatePort();
  TestClient idle(port);
  // This player sends its header only and stays silent.
  idle.send(Text("PROXY TCP4 203.0.113.7 127.0.0.1 51234 7070\r\n"));
  const auto reply = Exchange(
      port, Concat({Text("PROXY TCP4 203.0.113.8 127.0.0.1 51235 7070\r\n"), Bytes(8, 0)}));
  // The second player behind the same balancer is answered while the first still holds its
  // connection.
  EXPECT_EQ(reply.bytes, PingReply("203.0.113.8"));
  EXPECT_TRUE(idle.isQuiet()) << "the first player's connection was closed to make room";
}

TEST_F(ReferenceServerTest, ClosesWithoutAnswerWhatItCannotServe) {
  const uint16_t port = Start().UpdatePort();
  struct Case {
    const char* what;
    Bytes request;
  };
  // Nothing is sent for any of these: a version without a file, one needing a leading zero or more
  // than 32 bits, a directory, names that are no lower-case package name, a frame without its
  // version, signatures without a published file, unknown commands, and lengths negative or over
  // kMaxBody.
  const Case cases[] = {
      {"missing version", Fetch("vrh", 5)},
      {"leading zero", Fetch("vrh", 100)},
      {"beyond the integer", Fetch("vrh", 1215752191)},  // 99999999999 cut to 32 bits
      {"negative version", Fetch("vrh", -12)},
      {"a directory", Fetch("vrh", 50)},
      {"capitals", Fetch("VRH", 80)},
      {"a path as name", Fetch("../updates/vrh", 12)},
      {"a file name as name", Fetch("vrh12.ecd", 12)},
      {"no version in the payload", Request(2, {"vrh"})},
      {"signature never published", Request(5, {"vrhc3.ecd"})},
      {"signature of no published file", Request(5, {"notes.txt"})},
      {"signature by a path", Request(5, {"../updates/vrh12.ecd"})},
      {"unknown command 6", Request(6, {"vrh"})},
      {"unknown command -1", Request(-1)},
      {"negative length", Concat({Int(1), Int(-4), Text({"vrh\0", 4})})},
      {"length over the limit", Concat({Int(1), Int(kMaxBody + 1)})},
      {"length far over the limit", Concat({Int(2), Int(0x7fffffff)})},
  };
  for (const Case& c : cases) {
    const auto reply = Exchange(port, c.request);
    EXPECT_TRUE(reply.closed) << c.what;
    EXPECT_EQ(reply.bytes, Bytes()) << c.what;
  }
  // Each refused connection logs one line ending in ", closed", so the count equals the cases.
  EXPECT_EQ(m_log.count(", closed"), std::size(cases));
}

TEST_F(ReferenceServerTest, LauncherCommandsReadTheRealFile) {
  // Replaces the empty VRH.exe with a real program carrying the project version.
  fs::copy_file(VRH_PATCHSWAP_EXE, m_repo / "VRH.exe", fs::copy_options::overwrite_existing);
  const uint16_t port = Start().UpdatePort();
  const FileVersion expected = ParseFileVersionText(VRH_PROJECT_VERSION);

  // Command 3 answers four integers, major, minor, release and build: 16 payload bytes.
  EXPECT_EQ(Exchange(port, Request(3, {"vrh.exe"})).bytes,
            Concat({Int(3), Int(16), Int(expected.major), Int(expected.minor),
                    Int(expected.release), Int(expected.build)}));
  const std::string program = test::ReadFile(VRH_PATCHSWAP_EXE);
  // Command 4 sends the whole launcher, its length first.
  EXPECT_EQ(Exchange(port, Request(4, {"vrh.exe"})).bytes,
            Concat({Int(4), Int(static_cast<int32_t>(program.size())), Text(program)}));

  // The file is read per request: once removed, the version falls to zeros while the download
  // closes without an answer, unlike the empty file's zero-length reply.
  fs::remove(m_repo / "VRH.exe");
  EXPECT_EQ(Exchange(port, Request(3, {"vrh.exe"})).bytes,
            Concat({Int(3), Int(16), Int(0), Int(0), Int(0), Int(0)}));
  const auto missing = Exchange(port, Request(4, {"vrh.exe"}));
  EXPECT_TRUE(missing.closed);
  EXPECT_EQ(missing.bytes, Bytes());
}

TEST_F(ReferenceServerTest, GameServerAnswersTheStatusScrambled) {
  const uint16_t port = Start().GamePort();
  // The client may scramble in any chunk size, even one byte per chunk.
  const Bytes oneBytePerChunk = {15,   0, 0,    0,    0x33, 1,    0x33, 0x33, 1,         0x33,
                                 0x33, 1, 0x33, 0x33, 1,    0x33, 0x33, 1,    't' ^ 0x33};
  // The library's own scrambling and a hand-built request with one byte per chunk must both be
  // understood.
  for (const Bytes& request : {StatusRequest(0, 't'), oneBytePerChunk}) {
    const auto reply = Exchange(port, request);
    ASSERT_TRUE(reply.closed);
    ASSERT_GE(reply.bytes.size(), 6u);
    // The reply begins with a length prefix equal to everything after it.
    CStream frame(reply.bytes);
    int32_t length = 0;
    frame.ReadInt(length);
    ASSERT_EQ(static_cast<size_t>(length), reply.bytes.size() - 4);
    // Scrambled as the launcher's own requests are: a key with four bits set or more, a chunk
    // count of 75 to 124.
    EXPECT_GE(std::popcount(reply.bytes[4]), CStream::kMinKeyBits);
    EXPECT_GE(reply.bytes[5], CStream::kMinChunk);
    EXPECT_LE(reply.bytes[5], CStream::kMaxChunk);

    // Unscrambles what follows the 4-byte prefix, then reads the fields in the order the server
    // writes them.
    CStream message(std::span(reply.bytes).subspan(4));
    message.Unscramble();
    uint8_t tag = 0;
    int32_t players = 0;
    int32_t newsMode = 0;
    std::string caption;
    std::string html;
    message.ReadByte(tag);
    message.ReadInt(players);
    message.ReadInt(newsMode);
    message.ReadString(caption);
    message.ReadString(html);
    EXPECT_EQ(tag, 't');
    EXPECT_EQ(players, 42);
    EXPECT_EQ(newsMode, 2);
    EXPECT_EQ(caption, "Patch 7");
    EXPECT_EQ(html, "<b>news</b>");
    // Nothing follows the news HTML.
    EXPECT_EQ(message.Position(), message.Size());
  }
}

TEST_F(ReferenceServerTest, GameServerClosesOnAnythingButAStatusRequest) {
  const uint16_t port = Start().GamePort();
  struct Case {
    const char* what;
    Bytes request;
  };
  // Each is closed without a byte: a wrong tag or code, a message of zero or three bytes, a
  // negative length and one over kMaxBody.
  const Case cases[] = {
      {"tag not t", StatusRequest(0, 'x')},
      {"request code 1", StatusRequest(1, 't')},
      {"empty message", Int(0)},
      {"message too short", Concat({Int(3), Bytes{0x11, 3, 0x11}})},
      {"negative length", Int(-7)},
      {"length over the limit", Int(kMaxBody + 1)},
  };
  for (const Case& c : cases) {
    const auto reply = Exchange(port, c.request);
    EXPECT_TRUE(reply.closed) << c.what;
    EXPECT_EQ(reply.bytes, Bytes()) << c.what;
  }
}

struct HttpReply {
  int status = 0;
  std::string body;
};

// One connection per request with Connection: close, so readToEnd returns once the server closes
// it.
HttpReply HttpRequest(uint16_t port, const std::string& method, const std::string& target) {
  TestClient client(port);
  client.send(method + " " + target +
              " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
  const auto reply = client.readToEnd();
  const std::string text(reply.bytes.begin(), reply.bytes.end());
  HttpReply parsed;
  // The code is the three characters after "HTTP/1.1 ": "HTTP/1.1 404 Not Found" gives 404; any
  // other start leaves status 0.
  if (text.starts_with("HTTP/1.1 ")) parsed.status = std::stoi(text.substr(9, 3));
  const size_t bodyStart = text.find("\r\n\r\n");
  // The body is everything after the first blank line, empty if the header never ends.
  if (bodyStart != std::string::npos) parsed.body = text.substr(bodyStart + 4);
  return parsed;
}

TEST_F(ReferenceServerTest, WebFolderServesTheRepositoryFilesOnly) {
  const uint16_t port = Start().HttpPort();
  ASSERT_NE(port, 0);
  const HttpReply patch = HttpRequest(port, "GET", "/updates/vrh12.ecd");
  EXPECT_EQ(patch.status, 200);
  EXPECT_EQ(patch.body, m_patch12);
  EXPECT_EQ(HttpRequest(port, "GET", "/updates/VRH.exe").status, 200);
  // %31 decodes to 1 and the query is dropped, so this serves vrh1.ecd.
  EXPECT_EQ(HttpRequest(port, "GET", "/updates/vrh%31.ecd?x=1").body, Contents(100, 1));

  // Each is refused with 404 and no trace of secret.txt: a missing version, the folder itself, a
  // directory, a file outside, plain and encoded parent steps, a doubled slash, an encoded zero
  // byte, a cut-off escape and an invalid one.
  for (const char* target :
       {"/updates/vrh5.ecd", "/updates/", "/updates/vrh50.ecd", "/secret.txt",
        "/updates/../secret.txt", "/updates/%2e%2e/secret.txt", "/updates/..%2fsecret.txt",
        "/updates/%2e%2e%2fsecret.txt", "/updates//etc/passwd",
        "/updates/vrh50.ecd/../../secret.txt", "/updates/vrh1.ecd%00", "/updates/vrh1.ecd%",
        "/updates/vrh1.%zzecd"}) {
    const HttpReply refused = HttpRequest(port, "GET", target);
    EXPECT_EQ(refused.status, 404) << target;
    EXPECT_EQ(refused.body.find("secret"), std::string::npos) << target;
  }
  // POST is answered 405, not served.
  EXPECT_EQ(HttpRequest(port, "POST", "/updates/vrh12.ecd").status, 405);
  // One line per connection: 3 served, 13 refused and the POST make 17.
  EXPECT_EQ(m_log.count("http 127.0.0.1:"), 17u);
}

// What an operator may leave in the folder by mistake is never announced or sent: a secret
// key (known by its format, whatever its name), hidden files, links leading out of it, and
// what is no regular file (a pipe, which must not hold the server waiting for a writer).
TEST_F(ReferenceServerTest, NeverServesSecretKeysHiddenFilesOrLinksLeadingOut) {
  // The same key bytes under two names, one a package name, so it is refused by what it holds.
  const std::string key = std::string("VRHK\x01") + std::string(64, 'k');
  WriteFile(m_repo / "operator.key", key);
  WriteFile(m_repo / "vrh13.ecd", key);
  // Names starting with a dot count as hidden, even a file still being published.
  WriteFile(m_repo / ".vrh-publish-1", "being published");
  WriteFile(m_repo / ".htpasswd", "admin:x");
  // Links to a file outside the folder, under package names and under a plain name.
  fs::create_symlink(m_work / "secret.txt", m_repo / "vrh14.ecd");
  fs::create_symlink(m_work / "secret.txt", m_repo / "vrhc9.ecd");
  fs::create_symlink(m_work / "secret.txt", m_repo / "notes.txt");
  // Stays inside the folder but leads to a hidden file, so it is refused too.
  fs::create_symlink(m_repo / ".htpasswd", m_repo / "hidden.txt");
  fs::create_symlink(m_repo / "vrhc3.ecd", m_repo / "inside.txt");  // stays in the folder
  fs::create_directory(m_repo / "folder.txt");
  // A named pipe: opening one to read waits for a writer, so serving it could stall the server.
  ASSERT_EQ(mkfifo((m_repo / "pipe.txt").c_str(), 0644), 0);
  const ReferenceServer& server = Start();

  for (const char* name : {"operator.key", "vrh13.ecd", ".vrh-publish-1", ".htpasswd", "vrh14.ecd",
                           "vrhc9.ecd", "notes.txt", "hidden.txt", "folder.txt", "pipe.txt"}) {
    const HttpReply refused =
        HttpRequest(server.HttpPort(), "GET", "/updates/" + std::string(name));
    EXPECT_EQ(refused.status, 404) << name;
    EXPECT_EQ(refused.body.find("secret"), std::string::npos) << name;
  }
  // The in-folder link serves its target's 5000 bytes.
  EXPECT_EQ(HttpRequest(server.HttpPort(), "GET", "/updates/inside.txt").body, Contents(5000, 3));

  const uint16_t port = server.UpdatePort();
  // vrh13 (a key) and vrh14 (a link out) are not announced, so the latest stays 12; likewise vrhc9
  // against vrhc3.
  EXPECT_EQ(Exchange(port, Request(1, {"vrh"})).bytes,
            Concat({Int(1), Int(8), Text({"vrh\0", 4}), Int(12)}));
  EXPECT_EQ(Exchange(port, Request(1, {"vrhc"})).bytes,
            Concat({Int(1), Int(9), Text({"vrhc\0", 5}), Int(3)}));
  // Fetching them sends nothing.
  for (const int32_t version : {13, 14}) {
    EXPECT_EQ(Exchange(port, Fetch("vrh", version)).bytes, Bytes()) << version;
  }
  EXPECT_EQ(Exchange(port, Fetch("vrhc", 9)).bytes, Bytes());
}

TEST_F(ReferenceServerTest, WebFolderAnswersHeadAndRefusesMalformedRequests) {
  const uint16_t port = Start().HttpPort();
  TestClient head(port);
  // HTTP/1.0 without Host is accepted; the reply is HTTP/1.1 with the full Content-Length and no
  // body after the header's end.
  head.send("HEAD /updates/vrh12.ecd HTTP/1.0\r\n\r\n");
  const auto reply = head.readToEnd();
  const std::string text(reply.bytes.begin(), reply.bytes.end());
  EXPECT_TRUE(text.starts_with("HTTP/1.1 200 OK\r\n")) << text;
  EXPECT_NE(text.find("\r\nContent-Length: 204800\r\n"), std::string::npos) << text;
  EXPECT_TRUE(text.ends_with("\r\n\r\n")) << text;

  // Each gets 400: an unknown HTTP version, no version, a doubled space, a target without its
  // slash, a header line without a colon, a control byte in a value, and an empty request.
  for (const char* request :
       {"GET /updates/vrh1.ecd HTTP/2.0\r\n\r\n", "GET /updates/vrh1.ecd\r\n\r\n",
        "GET  /updates/vrh1.ecd HTTP/1.1\r\n\r\n", "GET updates/vrh1.ecd HTTP/1.1\r\n\r\n",
        "GET /updates/vrh1.ecd HTTP/1.1\r\nno colon\r\n\r\n",
        "GET /updates/vrh1.ecd HTTP/1.1\r\nX: a\x01b\r\n\r\n", "\r\n\r\n"}) {
    TestClient client(port);
    client.send(request);
    const auto refused = client.readToEnd();
    EXPECT_TRUE(std::string(refused.bytes.begin(), refused.bytes.end())
                    .starts_with("HTTP/1.1 400 Bad Request\r\n"))
        << request;
  }
}

// As from nginx, a client may ask again on the same connection: requests sent together are
// answered in turn and logged one line each; HTTP/1.0 and "Connection: close" end it, and a
// server that stops closes a connection waiting for its next request at once, without a line.
TEST_F(ReferenceServerTest, WebFolderKeepsAConnectionOpenForTheNextRequest) {
  ReferenceServer& server = Start();
  const uint16_t port = server.HttpPort();
  TestClient client(port);
  // Two requests in one write: the second is taken from what the first left buffered.
  client.send(
      "GET /updates/vrh1.ecd HTTP/1.1\r\nHost: a\r\n\r\n"
      "HEAD /updates/vrhc3.ecd HTTP/1.1\r\nHost: a\r\n\r\n");
  // Both answers keep the connection open; the HEAD answer has no body, so its header end is the
  // last byte read.
  const auto both = client.readUntil("Connection: keep-alive\r\n\r\n", 2);
  EXPECT_FALSE(both.closed);
  const std::string text(both.bytes.begin(), both.bytes.end());
  EXPECT_TRUE(text.starts_with("HTTP/1.1 200 OK\r\n")) << text;
  // The HEAD answer gives vrhc3's size without its bytes.
  EXPECT_NE(text.find("Content-Length: 5000\r\n"), std::string::npos) << text;
  // Nothing more arrives and the connection stays open.
  EXPECT_TRUE(client.isQuiet());
  client.send("GET /updates/vrh12.ecd HTTP/1.1\r\nConnection: close\r\n\r\n");
  const auto last = client.readToEnd();
  EXPECT_TRUE(last.closed);
  // Everything after the last header end is the vrh12 body, 204800 bytes.
  EXPECT_EQ(
      last.bytes.size() - std::string(last.bytes.begin(), last.bytes.end()).find("\r\n\r\n") - 4,
      m_patch12.size());
  EXPECT_EQ(m_log.count("GET '/updates/vrh1.ecd' -> 200 (100 bytes)"), 1u);
  EXPECT_EQ(m_log.count("HEAD '/updates/vrhc3.ecd' -> 200 (5000 bytes)"), 1u);
  EXPECT_EQ(m_log.count("GET '/updates/vrh12.ecd' -> 200 (204800 bytes)"), 1u);

  // Many requests sent at once are all answered, in order, one after the other.
  TestClient eager(port);
  std::string many;
  // 300 keep-alive requests and a closing one, all in one send.
  for (int i = 0; i < 300; ++i) many += "GET /updates/vrh1.ecd HTTP/1.1\r\n\r\n";
  eager.send(many + "GET /updates/vrhc3.ecd HTTP/1.1\r\nConnection: close\r\n\r\n");
  const auto answers = eager.readToEnd();
  const std::string all(answers.bytes.begin(), answers.bytes.end());
  // One answer per request, 301; the last body, vrhc3's 5000 bytes, ends the stream.
  EXPECT_EQ(CountOf(all, "HTTP/1.1 200 OK\r\n"), 301u);
  EXPECT_EQ(all.size() - all.rfind("\r\n\r\n") - 4, 5000u);
  // The one vrh1 GET above plus the 300 here.
  EXPECT_EQ(m_log.count("GET '/updates/vrh1.ecd' -> 200 (100 bytes)"), 301u);

  TestClient old(port);
  old.send("GET /updates/vrh1.ecd HTTP/1.0\r\n\r\n");
  const auto closed = old.readToEnd();
  EXPECT_TRUE(closed.closed);
  // An HTTP/1.0 request is closed after its answer, which says so.
  EXPECT_NE(std::string(closed.bytes.begin(), closed.bytes.end()).find("Connection: close\r\n"),
            std::string::npos);

  TestClient waiting(port);
  waiting.send("GET /updates/vrh1.ecd HTTP/1.1\r\n\r\n");
  waiting.readUntil("Connection: keep-alive\r\n\r\n");
  // The waiting connection is answered and idle, so stopping closes it at once and logs nothing
  // for it.
  server.StopAccepting();
  EXPECT_TRUE(waiting.readToEnd().closed);
  EXPECT_EQ(server.OpenConnections(), 0);
  // 306 connection lines: 3 requests on the first client, 301 on the eager one, one each on old
  // and waiting.
  EXPECT_EQ(m_log.count("http 127.0.0.1:"), 306u);
}

// A download cut off goes on from where it stopped: one range of a file's bytes, answered only
// while the file is the version the client names in If-Range.
TEST_F(ReferenceServerTest, WebFolderAnswersOneRangeOfTheVersionAsked) {
  const uint16_t port = Start().HttpPort();
  // One request per connection with the given fields; the extra line end closes the header.
  const auto ask = [port](const std::string& fields) {
    TestClient client(port);
    client.send("GET /updates/vrh12.ecd HTTP/1.1\r\nConnection: close\r\n" + fields + "\r\n");
    const auto reply = client.readToEnd();
    return std::string(reply.bytes.begin(), reply.bytes.end());
  };
  const std::string whole = ask("");
  const size_t tagAt = whole.find("\r\nETag: ");
  ASSERT_NE(tagAt, std::string::npos) << whole;
  // 8 is the length of "\r\nETag: "; the value runs to the next line end and goes back in If-Range
  // as received.
  const std::string etag = whole.substr(tagAt + 8, whole.find("\r\n", tagAt + 2) - tagAt - 8);
  const size_t size = m_patch12.size();  // 204800
  const std::string total = "/" + std::to_string(size);

  struct Case {
    std::string fields;
    int status;
    std::string contentRange;  // empty: none
    size_t first, count;
  };
  // For 204800 bytes: a suffix of 100 is 204700 to 204799, an end past the file is cut to 204799,
  // name and unit match in any case, a matching If-Range gives 206; a different tag, several
  // ranges, a reversed one or another unit give 200 with the whole file; a start at 204800 or an
  // empty suffix gives 416.
  const Case cases[] = {
      {"Range: bytes=1000-1999\r\n", 206, "bytes 1000-1999" + total, 1000, 1000},
      {"Range: bytes=204000-\r\n", 206, "bytes 204000-204799" + total, 204000, 800},
      {"Range: bytes=-100\r\n", 206, "bytes 204700-204799" + total, 204700, 100},
      {"Range: bytes=0-999999\r\n", 206, "bytes 0-204799" + total, 0, size},
      {"range: BYTES=5-5\r\n", 206, "bytes 5-5" + total, 5, 1},
      {"Range: bytes=10-19\r\nIf-Range: " + etag + "\r\n", 206, "bytes 10-19" + total, 10, 10},
      {"Range: bytes=10-19\r\nIf-Range: \"another\"\r\n", 200, "", 0, size},
      {"Range: bytes=10-19,30-39\r\n", 200, "", 0, size},
      {"Range: bytes=19-10\r\n", 200, "", 0, size},
      {"Range: lines=1-2\r\n", 200, "", 0, size},
      {"Range: bytes=204800-\r\n", 416, "bytes *" + total, 0, 0},
      {"Range: bytes=-0\r\n", 416, "bytes *" + total, 0, 0},
  };
  for (const Case& c : cases) {
    const std::string reply = ask(c.fields);
    EXPECT_TRUE(reply.starts_with("HTTP/1.1 " + std::to_string(c.status) + " "))
        << c.fields << reply;
    // 17 is the length of "\r\nContent-Range: "; an absent field compares as empty.
    const size_t rangeAt = reply.find("\r\nContent-Range: ");
    EXPECT_EQ(rangeAt == std::string::npos
                  ? ""
                  : reply.substr(rangeAt + 17, reply.find("\r\n", rangeAt + 2) - rangeAt - 17),
              c.contentRange)
        << c.fields;
    // A 416 answer carries no part of the file to compare.
    if (c.status == 416) continue;
    const size_t bodyAt = reply.find("\r\n\r\n") + 4;
    EXPECT_EQ(reply.substr(bodyAt), m_patch12.substr(c.first, c.count)) << c.fields;
  }
}

TEST_F(ReferenceServerTest, HundredClientsFetchAPackageAtOnce) {
  const uint16_t port = Start().UpdatePort();
  const Bytes expected = Exchange(port, Fetch("vrh", 12)).bytes;
  // 8 bytes of command and length, 22 of name, version, file name and size, then the file.
  ASSERT_EQ(expected.size(), 8 + 22 + m_patch12.size());

  constexpr int kClients = 100;
  // Every thread connects and waits here, so all 100 connections are open before the first request
  // goes out.
  std::latch connected(kClients);
  std::atomic<int> identical = 0;
  std::vector<std::thread> clients;
  for (int i = 0; i < kClients; ++i) {
    clients.emplace_back([&] {
      TestClient client(port);
      // Every client holds its connection open before any of them asks.
      connected.arrive_and_wait();
      client.send(Fetch("vrh", 12));
      const auto reply = client.readToEnd();
      // Counted only when the reply is whole and the server closed; the joins below make the count
      // final.
      if (reply.closed && reply.bytes == expected) ++identical;
    });
  }
  for (std::thread& client : clients) client.join();
  EXPECT_EQ(identical, kClients);
}

TEST_F(ReferenceServerTest, SilentClientsAreDroppedWithoutHoldingUpOthers) {
  // Short so the silent clients are dropped during the test; the check after them shows none was
  // dropped sooner.
  constexpr auto kTimeout = std::chrono::milliseconds(1000);
  ReferenceServer& server = Start(Options(kTimeout));
  const auto connectedAt = std::chrono::steady_clock::now();
  // More silent clients than the server has threads; some stall in the middle of a frame.
  std::vector<std::unique_ptr<TestClient>> silent;
  // Four connect and send nothing.
  for (int i = 0; i < 4; ++i) silent.push_back(std::make_unique<TestClient>(server.UpdatePort()));
  silent.push_back(std::make_unique<TestClient>(server.UpdatePort()));
  // Four bytes, less than a frame's command and length.
  silent.back()->send(Bytes{2, 0, 0, 0});
  silent.push_back(std::make_unique<TestClient>(server.UpdatePort()));
  // A frame that announces a 4-byte payload and sends 2 of them.
  silent.back()->send(Concat({Int(1), Int(4), Text("vr")}));
  silent.push_back(std::make_unique<TestClient>(server.GamePort()));
  silent.push_back(std::make_unique<TestClient>(server.GamePort()));
  // A game length prefix of 7 with no message after it.
  silent.back()->send(Int(7));

  // Served while every silent client still holds its connection.
  const auto reply = Exchange(server.UpdatePort(), Fetch("vrh", 12));
  EXPECT_TRUE(reply.closed);
  EXPECT_EQ(reply.bytes.size(), 8 + 22 + m_patch12.size());
  const auto gameReply = Exchange(server.GamePort(), StatusRequest(0, 't'));
  EXPECT_FALSE(gameReply.bytes.empty());
  // Still open and silent after both honest clients were served.
  for (auto& client : silent) EXPECT_TRUE(client->isQuiet());

  for (auto& client : silent) {
    // readToEnd returns once the server drops the connection, with nothing sent.
    const auto dropped = client->readToEnd();
    EXPECT_TRUE(dropped.closed);
    EXPECT_TRUE(dropped.bytes.empty());
  }
  // None was dropped before the time-out, counted from before the first connection.
  EXPECT_GE(std::chrono::steady_clock::now() - connectedAt, kTimeout);
  // One time-out line per silent client, eight in all.
  EXPECT_EQ(m_log.count("-> timed out"), silent.size());
}

TEST_F(ReferenceServerTest, StopClosesConnectionsAndListeners) {
  ReferenceServer& server = Start();
  const uint16_t updatePort = server.UpdatePort();
  const uint16_t gamePort = server.GamePort();
  const uint16_t httpPort = server.HttpPort();
  // Connected but silent when Stop runs.
  TestClient waiting(updatePort);

  server.Stop();
  EXPECT_TRUE(waiting.readToEnd().closed);
  for (const uint16_t port : {updatePort, gamePort, httpPort}) {
    // A stopped port refuses the connection, and TestClient throws.
    EXPECT_THROW(TestClient{port}, std::runtime_error) << port;
  }
  // After Stop the ports read 0.
  EXPECT_EQ(server.UpdatePort(), 0);
  EXPECT_EQ(server.HttpPort(), 0);
}

TEST_F(ReferenceServerTest, StartFailsOnAPortInUse) {
  const uint16_t taken = Start().UpdatePort();
  // The first pass takes the update port, the second the game port; gamePort is optional and
  // Options gives it 0, so it holds a value to assign.
  for (const bool update : {true, false}) {
    ServerOptions options = Options();
    (update ? options.updatePort : *options.gamePort) = taken;
    ReferenceServer second(options);
    try {
      second.Start();
      ADD_FAILURE() << "started on a port in use";
    } catch (const std::runtime_error& error) {
      // The error names the taken port after a colon.
      EXPECT_NE(std::string(error.what()).find(":" + std::to_string(taken)), std::string::npos)
          << error.what();
    }
  }
  ServerOptions options = Options();
  options.httpPort = taken;
  // A taken web port fails the same way.
  EXPECT_THROW(ReferenceServer(options).Start(), std::runtime_error);
  // The first server is unharmed.
  EXPECT_EQ(Exchange(taken, Request(1, {"vrh"})).bytes.size(), 16u);
}

// Clients that take connections and never finish a request, as an attacker (or a crowd of
// stalled players) would. They come from other loopback addresses than the honest client.
class AbusiveClients {
 public:
  // Well under the default per-address cap, so no abusive connection makes room by closing
  // another.
  static constexpr int kPerAddress = 80;

  // count connections to each port, from 127.0.0.<first> on with kPerAddress clients an
  // address; each sends opening (possibly nothing) and stalls.
  AbusiveClients(std::initializer_list<uint16_t> ports, int count, int first,
                 std::string_view opening = {}) {
    for (int i = 0; i < count; ++i) {
      for (const uint16_t port : ports) {
        // i / kPerAddress picks the last number: with first 2, clients 0 to 79 use 2, 80 to 159
        // use 3, and 667 clients reach 10.
        const std::string from = "127.0.0." + std::to_string(first + i / kPerAddress);
        m_clients.push_back(std::make_unique<TestClient>(port, from.c_str()));
        // Sent before the next connection opens; an empty opening sends nothing.
        m_clients.back()->send(opening);
      }
    }
  }

  // How many are still open, neither answered nor dropped.
  size_t Held() {
    // Quiet means neither answered nor closed.
    return std::ranges::count_if(m_clients, [](auto& client) { return client->isQuiet(); });
  }

 private:
  std::vector<std::unique_ptr<TestClient>> m_clients;
};

// A request line and an unfinished header field: the header never ends.
const std::string kEndlessHead = "GET /updates/vrh1.ecd HTTP/1.1\r\nX-Slow: ";
// A fetch frame that announces a payload of 1024 bytes and sends its first few.
const std::string kEndlessFrame = std::string("\x02\0\0\0\0\x04\0\0", 8) + "vr";

TEST_F(ReferenceServerTest, AbusiveClientsDoNotHoldUpAnHonestOne) {
  // Both ends of every connection live in this process.
  constexpr uint64_t kFilesNeeded = 5000;
  // 2201 abusive connections take about 4400 descriptors across both ends.
  if (RaiseOpenFileLimit() < kFilesNeeded) {
    GTEST_SKIP() << "needs " << kFilesNeeded << " open files; the hard limit is lower";
  }
  ReferenceServer& server = Start();
  const uint16_t update = server.UpdatePort();
  const uint16_t web = server.HttpPort();
  const uint16_t game = server.GamePort();
  // Last numbers 2 to 10; the slow web clients use 40 and 41, the slow update ones 42 and 43,
  // hugeHead 50.
  AbusiveClients idle({update, web, game}, 667, 2);
  AbusiveClients slowWeb({web}, 100, 40, kEndlessHead);
  AbusiveClients slowUpdate({update}, 100, 42, kEndlessFrame);

  // Oversized requests are refused without being read to their announced or real end.
  TestClient hugeHead(web, "127.0.0.50");
  // A header of over 100 KiB that never ends is answered 431 and closed.
  hugeHead.send(kEndlessHead + std::string(100 * 1024, 'a'));
  const auto hugeReply = hugeHead.readToEnd();
  EXPECT_TRUE(hugeReply.closed);
  EXPECT_TRUE(
      std::string(hugeReply.bytes.begin(), hugeReply.bytes.end()).starts_with("HTTP/1.1 431 "));
  // A frame announcing the largest 32-bit length, followed by 256 KiB, is closed without a reply.
  const auto hugeFrame =
      Exchange(update, Concat({Int(1), Int(0x7fffffff), Bytes(256 * 1024, 'v')}));
  EXPECT_TRUE(hugeFrame.closed);
  EXPECT_TRUE(hugeFrame.bytes.empty());

  // The honest client is served while every abusive one is still held.
  const auto reply = Exchange(update, Fetch("vrh", 12));
  EXPECT_EQ(reply.bytes.size(), 8 + 22 + m_patch12.size());
  EXPECT_EQ(HttpRequest(web, "GET", "/updates/vrh12.ecd").body, m_patch12);
  EXPECT_FALSE(Exchange(game, StatusRequest(0, 't')).bytes.empty());
  // 3 × 667 idle plus 100 + 100 slow, 2201, are all still held.
  EXPECT_EQ(idle.Held() + slowWeb.Held() + slowUpdate.Held(), 3 * 667 + 200u);
  // No connection was refused or pushed out to serve the honest client.
  EXPECT_EQ(m_log.count("-> refused:"), 0u);
  EXPECT_EQ(m_log.count("closed while idle"), 0u);
}

TEST_F(ReferenceServerTest, ATricklingClientIsDroppedAtTheRequestTimeOut) {
  ReferenceServer& server = Start(Options(std::chrono::milliseconds(300)));
  const std::pair<uint16_t, std::string> cases[] = {
      {server.HttpPort(), kEndlessHead + std::string(500, 'a')},
      {server.UpdatePort(), kEndlessFrame + std::string(500, 'a')}};
  for (const auto& testCase : cases) {
    // Plain names, not a structured binding: the trickling thread's lambda captures them.
    const uint16_t port = testCase.first;
    const std::string& request = testCase.second;
    TestClient client(port);
    std::atomic<bool> stop = false;
    std::atomic<size_t> sent = 0;
    // One byte every 10 ms: no single wait is long, the whole request is.
    std::thread trickle([&] {
      // Over 500 bytes at one per 10 ms take more than 5 seconds, far past 300 ms, so the server
      // drops the connection partway.
      for (const char c : request) {
        // Ends once the reader is done or send fails on the closed connection.
        if (stop || !client.send(std::string_view(&c, 1))) return;
        ++sent;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
    });
    const auto dropped = client.readToEnd();
    // Stops the trickle before joining so the test does not wait for the remaining bytes.
    stop = true;
    trickle.join();
    EXPECT_TRUE(dropped.closed) << port;
    EXPECT_TRUE(dropped.bytes.empty()) << port;
    // The request was cut off before all of it was sent.
    EXPECT_LT(sent, request.size()) << port;
  }
  // One time-out line per service.
  EXPECT_EQ(m_log.count("-> timed out"), 2u);
}

// Many players share one public address: connections that never finish a request must not
// lock the others out. At a cap the oldest idle connection makes room; only busy ones refuse.
TEST_F(ReferenceServerTest, IdleConnectionsMakeRoomForAClientOfTheSameAddress) {
  ReferenceServer& server = Start();
  const uint16_t update = server.UpdatePort();
  const uint16_t web = server.HttpPort();
  const uint16_t game = server.GamePort();
  const std::string from = "127.0.0.7";
  std::vector<std::unique_ptr<TestClient>> idle;
  // Fills the default per-address cap with idle connections on each of the three services.
  for (int i = 0; i < ServerLimits{}.maxConnectionsPerAddress; ++i) {
    for (const uint16_t port : {update, web, game}) {
      idle.push_back(std::make_unique<TestClient>(port, from.c_str()));
    }
  }
  // One over the cap on the web folder: its arrival already pushes out the oldest idle web
  // connection.
  idle.push_back(std::make_unique<TestClient>(web, from.c_str()));
  idle.back()->send(kEndlessHead);  // a request begun is idle too until it is whole

  TestClient fetch(update, from.c_str());
  fetch.send(Fetch("vrh", 12));
  EXPECT_EQ(fetch.readToEnd().bytes.size(), 8 + 22 + m_patch12.size());
  TestClient get(web, from.c_str());
  get.send("GET /updates/vrh12.ecd HTTP/1.0\r\n\r\n");
  const auto page = get.readToEnd();
  EXPECT_TRUE(std::string(page.bytes.begin(), page.bytes.end()).starts_with("HTTP/1.1 200 OK"));
  TestClient status(game, from.c_str());
  status.send(StatusRequest(0, 't'));
  EXPECT_FALSE(status.readToEnd().bytes.empty());
  // Each service made room on its own: the oldest idle connection of each, and of the web
  // folder the one more.
  EXPECT_EQ(
      m_log.countOnceAt("closed while idle: the cap of 256 connections per address was reached", 4),
      4u);
  // idle[0], the first update connection and the oldest, was closed; idle[3], the second update
  // connection, stays open.
  EXPECT_TRUE(idle[0]->readToEnd().closed);
  EXPECT_TRUE(idle[3]->isQuiet());
}

TEST_F(ReferenceServerTest, ANewcomerIsRefusedOnlyWhenEveryConnectionUnderTheCapIsBusy) {
  // Large enough that its answer waits for a client that does not read.
  WriteFile(m_repo / "vrh20.ecd", std::string(size_t{32} << 20, 'x'));
  // A total cap of 5 and 3 per address, small enough to fill by hand.
  ServerOptions options = Options();
  options.limits.maxConnections = 5;
  options.limits.maxConnectionsPerAddress = 3;
  ReferenceServer& server = Start(options);
  // Asks for the 32 MiB file and never reads it, so the server stays busy sending on this
  // connection.
  const auto busy = [&](uint16_t port, const char* from) {
    auto client = std::make_unique<TestClient>(port, from);
    client->send(port == server.HttpPort() ? Text("GET /updates/vrh20.ecd HTTP/1.0\r\n\r\n")
                                           : Fetch("vrh", 20));
    EXPECT_TRUE(client->waitForServer());
    return client;
  };
  // A latest-version request, served when its 16-byte answer comes back.
  const auto served = [&](const char* from) {
    TestClient client(server.UpdatePort(), from);
    client.send(Request(1, {"vrh"}));
    return client.readToEnd().bytes.size() == 16u;
  };
  std::vector<std::unique_ptr<TestClient>> held;
  for (int i = 0; i < 3; ++i) held.push_back(busy(server.UpdatePort(), "127.0.0.2"));
  // Three busy connections fill this address's cap and none is idle, so a fourth is refused.
  EXPECT_FALSE(served("127.0.0.2"));
  EXPECT_EQ(m_log.count("refused: the cap of 3 connections per address is reached, none of "
                        "them idle, closed"),
            1u);
  // Another address still has room within the total of 5.
  EXPECT_TRUE(served("127.0.0.1"));

  // Two idle ones fill the total; a newcomer from elsewhere takes the older one's place.
  held.push_back(std::make_unique<TestClient>(server.UpdatePort(), "127.0.0.3"));
  // 3 busy and 2 idle make 5 in all.
  held.push_back(std::make_unique<TestClient>(server.UpdatePort(), "127.0.0.4"));
  // The newcomer closes the older idle one, held[3], while held[4] stays.
  EXPECT_TRUE(served("127.0.0.5"));
  EXPECT_EQ(m_log.countOnceAt("closed while idle: the cap of 5 connections in all was reached", 1),
            1u);
  EXPECT_TRUE(held[3]->readToEnd().closed);
  EXPECT_TRUE(held[4]->isQuiet());

  // The web folder, with caps of its own, says why and when to come back.
  for (int i = 0; i < 3; ++i) held.push_back(busy(server.HttpPort(), "127.0.0.2"));
  // After three busy web downloads from this address, the web folder answers a fourth with 503 and
  // Retry-After 10 instead of closing silently.
  TestClient refused(server.HttpPort(), "127.0.0.2");
  refused.send("GET /updates/vrh12.ecd HTTP/1.0\r\n\r\n");
  const auto reply = refused.readToEnd();
  const std::string text(reply.bytes.begin(), reply.bytes.end());
  EXPECT_TRUE(text.starts_with("HTTP/1.1 503 Service Unavailable\r\n")) << text;
  EXPECT_NE(text.find("\r\nRetry-After: 10\r\n"), std::string::npos) << text;
  EXPECT_EQ(m_log.count("-> 503 refused: the cap of 3 connections per address is reached"), 1u);
}

TEST_F(ReferenceServerTest, AConnectionTheServerEndsGivesItsPlaceBackBeforeItsClientSeesTheEnd) {
  ServerOptions options = Options();
  // One per address, so each request is served only if the previous connection's place was already
  // given back.
  options.limits.maxConnectionsPerAddress = 1;
  const uint16_t port = Start(options).UpdatePort();
  // One client asking again and again, each time as soon as the last answer ended.
  for (int i = 0; i < 200; ++i) ASSERT_EQ(Exchange(port, Request(1, {"vrh"})).bytes.size(), 16u);
  // None of the 200 requests was refused or pushed another out.
  EXPECT_EQ(m_log.count("-> refused:"), 0u);
  EXPECT_EQ(m_log.count("closed while idle"), 0u);
}

}  // namespace
}  // namespace vrh::server
