/*
 * Tests Deployment::Load, which reads a deployment file from a directory and falls back to
 * built-in values when there is none. The file name, section name and keys match in any letter
 * case, and blanks around keys and values are dropped. Some values are derived from others: the
 * web base URL, the source lines and tokens from the host names, a byte rate from KiB/s, and the
 * proxy from its URL. A bad value throws a DeploymentError naming the key and the file. A file
 * that is not a deployment file at all is refused with a stated reason. LauncherState builds on
 * the loaded values.
 */
#include "core/Deployment.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "core/FileNames.h"
#include "core/LauncherState.h"
#include "support/TempDir.h"

namespace vrh {
namespace {

// An empty directory has no deployment file, so every value is built in.
TEST(DeploymentTest, BuiltInValuesPointAtALocalDeployment) {
  test::TempDir dir;
  const Deployment deployment = Deployment::Load(dir.path());
  EXPECT_EQ(deployment.WebBaseUrl(), "http://127.0.0.1:8080/updates/");
  EXPECT_EQ(deployment.updatePort, 7070);
  EXPECT_EQ(deployment.gamePort, 7068);
  // 1 << 30 bytes, which is 1 GiB.
  EXPECT_EQ(deployment.maxBodyBytes, int64_t{1} << 30);
  EXPECT_EQ(deployment.lowSpeedLimit, 1024);
  EXPECT_EQ(deployment.lowSpeedTime, 60);
}

// Keys whose default follows another key stand commented out.
TEST(DeploymentTest, TheSampleFileSetsEveryKeyToItsBuiltInValue) {
  // Each key must start a line, either set or commented out with ";"; the "\n" prefix means a key
  // on the very first line of the sample would not be found.
  const std::string sample = test::ReadFile(VRH_SAMPLE_DEPLOYMENT);
  for (const std::string& key : Deployment::Keys()) {
    const bool present = sample.find("\n" + key + "=") != std::string::npos ||
                         sample.find("\n;" + key + "=") != std::string::npos;
    EXPECT_TRUE(present) << key << " is not in the sample";
  }
  test::TempDir dir;
  test::WriteFile(dir / Deployment::kFileName, sample);
  // Loading the sample must equal a default-constructed Deployment in every field.
  EXPECT_EQ(Deployment::Load(dir.path()), Deployment{});
}

TEST(DeploymentTest, TheFileOverridesTheKeysItNames) {
  test::TempDir dir;
  // The file name, section and one key are in mixed case, with CRLF endings and blanks around the
  // "=".
  test::WriteFile(
      dir / "Deployment.INI",
      "[deployment]\r\nWEB_HOST = www.example.net\r\nupdate_port=9000\r\n"
      "UPDATE_TOKEN=UPDATE.EXAMPLE.NET\r\nMAX_BODY_BYTES=4096\r\n"
      "LOW_SPEED_LIMIT=0\r\nLOW_SPEED_TIME=5\r\nADVERTISEMENT_HTML_FILE=ads/banner.html\r\n"
      "MAX_DOWNLOAD_KIBPS=2048\r\nHTTP_PROXY=http://proxy.example.net:3128/\r\n");
  const LauncherState state(dir.path(), Deployment::Load(dir.path()));
  EXPECT_EQ(state.WebBaseUrl, "http://www.example.net/updates/");
  EXPECT_EQ(state.UpdatePort, 9000);
  // UPDATE_HOST is not set, so the update host keeps its built-in address.
  EXPECT_EQ(state.UpdateHost, "127.0.0.1");
  EXPECT_EQ(state.deployment.updateToken, "UPDATE.EXAMPLE.NET");
  EXPECT_EQ(state.deployment.maxBodyBytes, 4096);
  EXPECT_EQ(state.deployment.lowSpeedLimit, 0);
  EXPECT_EQ(state.deployment.lowSpeedTime, 5);
  EXPECT_EQ(state.deployment.advertisementHtmlFile, "ads/banner.html");
  // MAX_DOWNLOAD_KIBPS counts KiB per second: 2048 gives 2048 * 1024 bytes per second.
  EXPECT_EQ(state.deployment.maxDownloadBytesPerSecond, 2048 * 1024);
  EXPECT_EQ(state.deployment.httpProxy, "proxy.example.net:3128");
  // With no PUBLIC_KEY line, the list is empty.
  EXPECT_TRUE(state.deployment.publicKeys.empty());
}

// An operator rotating keys lists the old and the new one.
TEST(DeploymentTest, PublicKeysAreListed) {
  test::TempDir dir;
  const PublicKey first = SecretKey::Generate().Public();
  const PublicKey second = SecretKey::Generate().Public();
  // The keys are separated by a comma, blanks after it are allowed, and the list keeps their
  // order.
  test::WriteFile(dir / "deployment.ini",
                  "[DEPLOYMENT]\nPUBLIC_KEY = " + first.ToText() + ", " + second.ToText() + "\n");
  EXPECT_EQ(Deployment::Load(dir.path()).publicKeys, (std::vector<PublicKey>{first, second}));
}

// Unless set, the source lines are the host names as given and the tokens the same upper-cased,
// so the two sources record different tokens. A blank value counts as not set.
TEST(DeploymentTest, SourceTextsFollowTheHostNames) {
  test::TempDir dir;
  test::WriteFile(dir / "deployment.ini",
                  "[DEPLOYMENT]\nWEB_HOST=www.Example.net:8080\nUPDATE_HOST=update.example.net\n"
                  "UPDATE_SOURCE_LINE=Updates\nWEB_SOURCE_LINE=\nWEB_TOKEN=  \n");
  const Deployment deployment = Deployment::Load(dir.path());
  EXPECT_EQ(deployment.webSourceLine, "www.Example.net");
  EXPECT_EQ(deployment.webToken, "WWW.EXAMPLE.NET");
  EXPECT_EQ(deployment.updateSourceLine, "Updates");
  EXPECT_EQ(deployment.updateToken, "UPDATE.EXAMPLE.NET");
}

TEST(DeploymentTest, MalformedValuesNameTheKey) {
  // One bad line each: non-numeric text, an out-of-range or zero port, trailing junk, a negative
  // or empty value, a zero time, a malformed key, an unclosed bracket, a unit suffix, a proxy
  // without scheme or host or with another scheme, and advertisement paths that climb out of the
  // directory or are absolute.
  const char* cases[] = {"UPDATE_PORT=abc",
                         "GAME_PORT=70000",
                         "UPDATE_PORT=80x",
                         "MAX_BODY_BYTES=-1",
                         "GAME_PORT=",
                         "LOW_SPEED_TIME=0",
                         "LOW_SPEED_LIMIT=-5",
                         "PUBLIC_KEY=abc",
                         "WEB_HOST=[::1",
                         "UPDATE_HOST=host:0",
                         "MAX_DOWNLOAD_KIBPS=2M",
                         "MAX_DOWNLOAD_KIBPS=-1",
                         "HTTP_PROXY=proxy.example.net",
                         "HTTP_PROXY=http://:3128",
                         "HTTP_PROXY=socks5://proxy:1080",
                         "ADVERTISEMENT_HTML_FILE=../banner.html",
                         "ADVERTISEMENT_HTML_FILE=/etc/banner.html",
                         "ADVERTISEMENT_HTML_FILE=ads\\..\\..\\banner.html",
                         "ADVERTISEMENT_HTML_FILE=C:\\banner.html"};
  for (const char* line : cases) {
    test::TempDir dir;
    test::WriteFile(dir / "deployment.ini", std::string("[DEPLOYMENT]\n") + line + "\n");
    // The key is the text before the first "=".
    const std::string key = std::string(line).substr(0, std::string(line).find('='));
    try {
      Deployment::Load(dir.path());
      ADD_FAILURE() << line << " was accepted";
    } catch (const DeploymentError& error) {
      // The message must name both the key and the file, so the operator can find the line.
      EXPECT_NE(std::string(error.what()).find(key), std::string::npos) << error.what();
      EXPECT_NE(std::string(error.what()).find("deployment.ini"), std::string::npos);
    }
  }
}

// A file that is there but is not a deployment file must not leave the installation on the
// built-in values (signature checks off among them): the start-up stops, naming the file.
TEST(DeploymentTest, AFileThatIsNotADeploymentFileIsRefused) {
  // Each file text is paired with the reason the message must give; the control-character case is
  // built with an explicit length so that its NULs stay in.
  const std::pair<std::string, std::string> cases[] = {
      {"", "it is empty"},
      {" \r\n\r\n", "it is empty"},
      {"[DEPLOYMENT\nPUBLIC_KEY=abc\n", "line 1 ([DEPLOYMENT) opens a section without closing it"},
      {std::string("MZ\x90\0\x03\0\0\0", 8), "a control character at byte 3"},
      {"; only a comment\n", "it has no [DEPLOYMENT] section"},
      {"[SERVERS]\nWEB_HOST=www.example.net\n", "it has no [DEPLOYMENT] section"},
      {"[DEPLOYMENT]\nWEB_HOST www.example.net\n",
       "line 2 (WEB_HOST www.example.net) is neither a section header, KEY=VALUE nor a comment"},
  };
  for (const auto& [text, why] : cases) {
    SCOPED_TRACE(why);
    test::TempDir dir;
    test::WriteFile(dir / "Deployment.ini", text);
    try {
      Deployment::Load(dir.path());
      ADD_FAILURE() << "accepted";
    } catch (const DeploymentError& error) {
      // Named as it lies on Linux; Windows, whose names ignore case, takes the name asked for.
      EXPECT_PRED2(EqualsNoCase, error.what(),
                   (dir / "Deployment.ini").string() + " is not a deployment file: " + why);
    }
  }
  // A byte-order mark, a header with blanks and a comment after it, keys in other sections.
  test::TempDir dir;
  test::WriteFile(
      dir / "deployment.ini",
      "\xEF\xBB\xBF; ours\r\n[ deployment ] ; the one\r\nUPDATE_PORT=9000\r\n[OTHER]\r\nX=1\r\n");
  // The later [OTHER] section with its unknown key is skipped, and the port from [ deployment ]
  // still applies.
  EXPECT_EQ(Deployment::Load(dir.path()).updatePort, 9000);
}

}  // namespace
}  // namespace vrh
