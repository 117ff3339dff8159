#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/MaxBodyBytes.h"
#include "core/Signature.h"

namespace vrh {

// The values an operator's deployment sets: where the servers are, the addresses shown to the
// player, and the limits applied to what peers send. The built-in values point at a local
// deployment on 127.0.0.1 (the reference server's default ports), so a fresh build talks to
// `vrhtool serve` out of the box.
//
// A program directory may hold "deployment.ini", a profile file whose section DEPLOYMENT sets
// any of the keys below; keys it does not name keep their built-in values.
struct Deployment {
  static constexpr const char* kFileName = "deployment.ini";
  static constexpr const char* kSection = "DEPLOYMENT";

  std::string webHost = "127.0.0.1:8080";          // WEB_HOST; may carry a port
  std::string updateHost = "127.0.0.1";            // UPDATE_HOST
  int updatePort = 7070;                           // UPDATE_PORT
  int gamePort = 7068;                             // GAME_PORT
  std::string fallbackAddress = "127.0.0.1";       // FALLBACK_ADDRESS, the game server's
  std::string reportMailbox = "errors@localhost";  // REPORT_MAILBOX
  std::string supportEmail = "support@localhost";  // SUPPORT_EMAIL
  std::string javaUrl = "https://www.java.com/";   // JAVA_URL
  // Shown while downloading and recorded as LAST_DOWNLOAD; a file that does not set them takes
  // the server's host name (without its port), as given for the lines, upper-cased for the
  // tokens.
  std::string webSourceLine = "127.0.0.1";     // WEB_SOURCE_LINE
  std::string updateSourceLine = "127.0.0.1";  // UPDATE_SOURCE_LINE
  std::string webToken = "127.0.0.1";          // WEB_TOKEN
  std::string updateToken = "127.0.0.1";       // UPDATE_TOKEN
  // Recorded as LAST_DOWNLOAD when both sources failed; not a deployment value.
  static constexpr const char* kCouldNotDownloadToken = "COULD_NOT_DOWNLOAD";
  int64_t maxBodyBytes = kDefaultMaxBodyBytes;  // MAX_BODY_BYTES, per frame from a peer
  // A transfer whose average rate stays below lowSpeedLimit bytes a second over lowSpeedTime
  // seconds fails (0 turns the floor off).
  int64_t lowSpeedLimit = 1024;  // LOW_SPEED_LIMIT
  int lowSpeedTime = 60;         // LOW_SPEED_TIME
  // The most a download may receive a second, in bytes (MAX_DOWNLOAD_KIBPS, in KiB a second);
  // 0 (the built-in value): no cap.
  int64_t maxDownloadBytesPerSecond = 0;
  // HTTP_PROXY: the proxy that downloads over HTTP go through, "host:port" (an "http://" before
  // it is dropped). Empty (the built-in value): the system's own settings.
  std::string httpProxy;
  // ADVERTISEMENT_HTML_FILE: the HTML fragment of the live-chat window's banner, a path relative
  // to the program directory that stays inside it. Empty (the built-in value): a neutral banner.
  std::string advertisementHtmlFile;
  // PUBLIC_KEY: the operator keys whose signatures the launcher requires on every package, the
  // new launcher and the published game-server address, separated by blanks or commas. None
  // (the built-in value): nothing is checked.
  std::vector<PublicKey> publicKeys;

  // "http://" + webHost + "/updates/": the web server's updates folder.
  std::string WebBaseUrl() const { return "http://" + webHost + "/updates/"; }

  // The built-in values overridden by the program directory's deployment file, when there is
  // one (its name is matched without regard to case). DeploymentError names the file and the key
  // when a number, a host address, a public key or a path is malformed or out of range; it names
  // the file when the file exists but cannot be read or is not a deployment file (empty, not
  // text, a line that is neither blank, a comment, a section header nor KEY=VALUE, or no
  // DEPLOYMENT section).
  static Deployment Load(const std::filesystem::path& programDir);
  // The values the text of a deployment file read from path sets (errors as for Load).
  static Deployment Parse(const std::filesystem::path& path, std::string_view text);

  // The names of every key the file may set, in the order of the sample "deployment.ini".
  static std::vector<std::string> Keys();

  bool operator==(const Deployment&) const = default;
};

class DeploymentError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace vrh
