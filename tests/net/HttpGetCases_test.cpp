// HttpGet's rules as a player's launcher meets them, one table for both transports: libcurl on
// Linux, WinHTTP on Windows (run under Wine). The server is http_cases_server.py on 127.0.0.1,
// which runs this program with VRH_HTTP_CASES_PORT set.
#include "net/HttpGet.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "net/KeptDownload.h"
#include "support/TempDir.h"

namespace vrh {
namespace {

using Bytes = std::vector<uint8_t>;

std::string Url(const std::string& path) {
  const char* port = std::getenv("VRH_HTTP_CASES_PORT");
  return "http://127.0.0.1:" + std::string(port != nullptr ? port : "0") + path;
}

// The server's body of every successful case: bytes 0 to 255, 400 times.
Bytes CaseBody() {
  Bytes body;
  for (int round = 0; round < 400; ++round) {
    for (int value = 0; value < 256; ++value) body.push_back(static_cast<uint8_t>(value));
  }
  return body;
}

Bytes ReadAll(BodyBuffer& body) {
  Bytes bytes;
  while (body.Remaining() > 0) {
    const std::span<const uint8_t> piece = body.Peek();
    bytes.insert(bytes.end(), piece.begin(), piece.end());
    body.Consume(piece.size());
  }
  return bytes;
}

struct Outcome {
  Bytes body;
  std::string error;  // empty: it succeeded
};

Outcome Fetch(const std::string& url, const TransferOptions& options) {
  Outcome outcome;
  try {
    BodyBuffer body = HttpGet(url, options);
    outcome.body = ReadAll(body);
  } catch (const std::exception& error) {
    outcome.error = error.what();
  }
  return outcome;
}

class HttpGetCases : public testing::Test {
 protected:
  void SetUp() override {
    if (std::getenv("VRH_HTTP_CASES_PORT") == nullptr) {
      GTEST_SKIP() << "run through tests/net/http_cases_server.py";
    }
    m_options.spillDir = m_dir.path();
    m_options.maxBodyBytes = 1 << 20;
    m_options.timeouts.connectMs = 5000;
    m_options.timeouts.stallMs = 5000;
    m_options.rateFloor.bytesPerSecond = 0;
  }

  test::TempDir m_dir;
  TransferOptions m_options;
};

TEST_F(HttpGetCases, OnlyAWholeTwoHundredResponseSucceeds) {
  struct Case {
    std::string path;
    std::string error;  // a part of the message; empty: the body arrives as served
  };
  const Case cases[] = {
      {"/ok", ""},
      {"/unannounced", ""},
      {"/redirect", "HTTP status 302"},
      {"/missing", "HTTP status 404"},
      {"/server-error", "HTTP status 503"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const Outcome outcome = Fetch(Url(c.path), m_options);
    if (c.error.empty()) {
      EXPECT_EQ(outcome.error, "");
      EXPECT_EQ(outcome.body, CaseBody());
    } else {
      EXPECT_NE(outcome.error.find(c.error), std::string::npos) << outcome.error;
    }
  }
  const Outcome empty = Fetch(Url("/no-content"), m_options);
  EXPECT_EQ(empty.error, "");
  EXPECT_TRUE(empty.body.empty());
}

TEST_F(HttpGetCases, TheBytesAreKeptAsTheServerSentThem) {
  EXPECT_EQ(Fetch(Url("/encoding"), m_options).body, (Bytes{'i', 'd', 'e', 'n', 't', 'i', 't', 'y'}));
  // A server that encodes anyway: the encoded bytes, not decoded ones.
  const Outcome encoded = Fetch(Url("/gzip"), m_options);
  EXPECT_EQ(encoded.error, "");
  ASSERT_GE(encoded.body.size(), 2u);
  EXPECT_EQ(encoded.body[0], 0x1f);
  EXPECT_EQ(encoded.body[1], 0x8b);
}

// The server is also a proxy for a host no name server knows, so only the proxy leads there.
TEST_F(HttpGetCases, ANamedProxyCarriesTheRequestAndACapKeepsTheBodyWhole) {
  const std::string proxy = "127.0.0.1:" + std::string(std::getenv("VRH_HTTP_CASES_PORT"));
  EXPECT_NE(Fetch("http://origin.invalid/ok", m_options).error, "");
  m_options.httpProxy = proxy;
  const Outcome proxied = Fetch("http://origin.invalid/ok", m_options);
  EXPECT_EQ(proxied.error, "");
  EXPECT_EQ(proxied.body, CaseBody());
  const Outcome missing = Fetch("http://origin.invalid/missing", m_options);
  EXPECT_NE(missing.error.find("through the proxy " + proxy + ": HTTP status 404"),
            std::string::npos)
      << missing.error;
  m_options.httpProxy.clear();
  m_options.maxBytesPerSecond = 400 * 1024;
  const Outcome capped = Fetch(Url("/ok"), m_options);
  EXPECT_EQ(capped.error, "");
  EXPECT_EQ(capped.body, CaseBody());
}

TEST_F(HttpGetCases, TheBodyLimitHolds) {
  m_options.maxBodyBytes = 50000;
  struct Case {
    std::string path;
    std::string error;
  };
  const Case cases[] = {
      {"/announced-too-large", "Maximum file size exceeded"},
      {"/ok", "Maximum file size exceeded"},
      {"/unannounced", "is larger than the limit"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const Outcome outcome = Fetch(Url(c.path), m_options);
    EXPECT_NE(outcome.error.find(c.error), std::string::npos) << outcome.error;
  }
}

TEST_F(HttpGetCases, ASilentOrSlowServerFails) {
  m_options.timeouts.stallMs = 300;
  EXPECT_NE(Fetch(Url("/stall"), m_options).error.find("within the time-out"), std::string::npos);

  m_options.timeouts.stallMs = 5000;
  m_options.rateFloor = {10000, 1};
  const Outcome slow = Fetch(Url("/trickle"), m_options);
  EXPECT_NE(slow.error.find("slower than"), std::string::npos) << slow.error;
}

TEST_F(HttpGetCases, AStopEndsAHeldTransfer) {
  std::stop_source stop;
  m_options.stop = stop.get_token();
  std::jthread stopper([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    stop.request_stop();
  });
  const Outcome outcome = Fetch(Url("/stall"), m_options);
  EXPECT_NE(outcome.error.find("the transfer was stopped"), std::string::npos) << outcome.error;
}

TEST_F(HttpGetCases, NoConnectionOrAnotherSchemeFails) {
  // Port 1 on the loopback: nobody listens there.
  EXPECT_NE(Fetch("http://127.0.0.1:1/ok", m_options).error, "");
  EXPECT_NE(Fetch("ftp://127.0.0.1/ok", m_options).error.find("Unsupported protocol"),
            std::string::npos);
}

// A cut body is kept with the file's ETag and length; the next transfer shows the kept bytes
// first and asks only for the rest, on condition that the file is the same.
TEST_F(HttpGetCases, ACutBodyGoesOnWithTheRestOfTheSameFileOnly) {
  struct Collected final : BodyObserver {
    Bytes bytes;
    void Received(std::span<const uint8_t> piece) override {
      bytes.insert(bytes.end(), piece.begin(), piece.end());
    }
  };
  KeptDownload cut(m_dir.path(), "case.bin");
  m_options.kept = &cut;
  EXPECT_NE(Fetch(Url("/ranged-cut"), m_options).error, "");

  KeptDownload resumed(m_dir.path(), "case.bin");
  EXPECT_EQ(resumed.Size(), 60000);
  EXPECT_EQ(resumed.File().validator, "\"v1\"");
  EXPECT_EQ(resumed.File().length, static_cast<int64_t>(CaseBody().size()));
  Collected observed;
  m_options.kept = &resumed;
  m_options.observer = &observed;
  const Outcome whole = Fetch(Url("/ranged"), m_options);
  EXPECT_EQ(whole.error, "");
  EXPECT_EQ(whole.body, CaseBody());
  EXPECT_EQ(observed.bytes, CaseBody());

  KeptDownload changed(m_dir.path(), "case.bin");
  m_options.kept = &changed;
  m_options.observer = nullptr;
  EXPECT_NE(Fetch(Url("/ranged-other"), m_options).error.find("changed on the server"),
            std::string::npos);
}

}  // namespace
}  // namespace vrh
