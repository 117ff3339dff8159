/*
 * Turns an optional deployment.ini into a Deployment. Load finds the file without regard to case,
 * keeps the built-in values when it is absent and reads its bytes. Parse drops a UTF-8 byte-order
 * mark, lets CheckShape refuse text that is not a deployment file, and then runs ReadKeys with a
 * DeploymentFile to overwrite only the fields whose keys appear. SourceTexts then fills the source
 * lines and tokens from the host names. Keys runs the same ReadKeys over a KeyList, so the listed
 * key names and the keys actually read cannot drift apart.
 */
#include "core/Deployment.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <system_error>

#include "core/Errors.h"
#include "core/FileHandle.h"
#include "core/FileNames.h"
#include "core/HostPort.h"
#include "core/PackagePath.h"
#include "core/ProfileText.h"
#include "core/TextLines.h"

namespace vrh {
namespace {

// Upper bound of MAX_DOWNLOAD_KIBPS; multiplied by 1024 it is about 2.2e12, well inside int64_t.
constexpr int64_t kLargestKibPerSecond = int64_t{INT32_MAX};

// Typed readers over the DEPLOYMENT section: each leaves its field untouched when the key is
// absent, and wraps a parse failure in DeploymentError prefixed with the path and the key.
class DeploymentFile {
 public:
  DeploymentFile(std::filesystem::path path, std::string_view text)
      : m_path(std::move(path)), m_profile(text) {}

  // Any value is taken as is, a blank one included.
  void Text(const char* key, std::string& value) const {
    if (auto found = m_profile.Lookup(Deployment::kSection, key)) value = std::move(*found);
  }

  // True for a key that is present with a blank value too; only an absent key gives false.
  bool Sets(const char* key) const {
    return m_profile.Lookup(Deployment::kSection, key).has_value();
  }

  // The host name of an address key's value, without its port.
  std::string HostName(const char* key, const std::string& value) const {
    try {
      return HostPort::Parse(value).host;
    } catch (const std::invalid_argument& error) {
      throw DeploymentError(m_path.string() + ": " + key + ": " + error.what());
    }
  }

  // The source line and the LAST_DOWNLOAD token of one server that the file does not set, or
  // sets blank: its host name as given and upper-cased. A blank token would record no source.
  void SourceTexts(const char* hostKey, const std::string& host, const char* lineKey,
                   std::string& line, const char* tokenKey, std::string& token) const {
    // Runs even when the line and the token are both set, so a malformed host address is refused
    // here. Example: WEB_HOST=files.example:8080 with neither other key set gives the line
    // "files.example" and the token "FILES.EXAMPLE".
    const std::string name = HostName(hostKey, host);
    // Unset, the field still holds its built-in value, which must be replaced by this server's
    // name rather than kept.
    if (!Sets(lineKey) || line.empty()) line = name;
    if (!Sets(tokenKey) || token.empty()) token = ToUpperAscii(name);
  }

  template <typename Number>
  void Integer(const char* key, Number& value, Number lowest, Number highest) const {
    const std::optional<std::string> found = m_profile.Lookup(Deployment::kSection, key);
    if (!found) return;
    // Value-initialised so a failed parse leaves a defined number, though it is then thrown away.
    Number parsed{};
    const char* end = found->data() + found->size();
    const auto [stop, error] = std::from_chars(found->data(), end, parsed);
    // The whole value must parse: "80x" stops early and is refused, and "70000" for a port passes
    // from_chars but is above 65535 and is refused.
    if (error != std::errc() || stop != end || parsed < lowest || parsed > highest) {
      throw DeploymentError(m_path.string() + ": " + key + " must be a whole number from " +
                            std::to_string(lowest) + " to " + std::to_string(highest) + ", not '" +
                            *found + "'");
    }
    value = parsed;
  }

  // A path below the program directory: relative, without "..", each part a name Windows takes.
  void RelativePath(const char* key, std::string& value) const {
    const std::optional<std::string> found = m_profile.Lookup(Deployment::kSection, key);
    if (!found) return;
    try {
      // A blank value is allowed and stored, meaning no banner file; only UnsafePathError is
      // turned into a DeploymentError, any other exception passes through.
      if (!found->empty()) PackagePath::CheckName(*found);
    } catch (const UnsafePathError&) {
      throw DeploymentError(m_path.string() + ": " + key +
                            " must name a file inside the program directory, not '" + *found + "'");
    }
    value = *found;
  }

  void KibPerSecond(const char* key, int64_t& bytesPerSecond) const {
    int64_t kib = 0;
    // kib stays 0 when the key is absent, so Sets decides whether the field is written. Example:
    // 512 gives 524288 bytes a second.
    Integer(key, kib, int64_t{0}, kLargestKibPerSecond);
    if (Sets(key)) bytesPerSecond = kib * 1024;
  }

  // A proxy's "host:port", also given as "http://host:port"; blank for none.
  void Proxy(const char* key, std::string& value) const {
    const std::optional<std::string> found = m_profile.Lookup(Deployment::kSection, key);
    if (!found) return;
    std::string_view text = *found;
    constexpr std::string_view kScheme = "http://";
    if (text.size() >= kScheme.size() && EqualsNoCase(text.substr(0, kScheme.size()), kScheme)) {
      text.remove_prefix(kScheme.size());
      if (!text.empty() && text.back() == '/') text.remove_suffix(1);
    }
    if (!text.empty()) {
      try {
        // Throwing inside the try makes a missing port give the same message as an address that
        // does not parse.
        if (!HostPort::Parse(text).port) throw std::invalid_argument("no port");
      } catch (const std::invalid_argument&) {
        throw DeploymentError(m_path.string() + ": " + key +
                              " must be a proxy's host:port or http://host:port, not '" + *found +
                              "'");
      }
    }
    value = text;
  }

  void Keys(const char* key, std::vector<PublicKey>& keys) const {
    const std::optional<std::string> found = m_profile.Lookup(Deployment::kSection, key);
    if (!found) return;
    try {
      // Replaces the whole list; keys are not merged with any earlier ones.
      keys = ParsePublicKeys(*found);
    } catch (const SignatureError& error) {
      throw DeploymentError(m_path.string() + ": " + key + ": " + error.what());
    }
  }

 private:
  std::filesystem::path m_path;
  ProfileText m_profile;
};

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

// Empty text counts as blank.
bool IsBlankText(std::string_view text) {
  return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

// A file that exists but is not a deployment file would leave every value at its built-in one,
// signature checks off included, so it stops the launcher instead: empty, not text, a line that
// is neither blank, a comment, a section header nor KEY=VALUE, or no [DEPLOYMENT] section.
void CheckShape(const std::filesystem::path& path, std::string_view text) {
  const auto refuse = [&path](const std::string& why) {
    throw DeploymentError(path.string() + " is not a deployment file: " + why);
  };
  if (IsBlankText(text)) refuse("it is empty");
  // Offset of the first control byte other than tab, CR and LF, DEL included; a NUL at the start
  // gives "a control character at byte 0".
  const size_t control =
      std::ranges::find_if(text,
                           [](char c) {
                             const auto byte = static_cast<unsigned char>(c);
                             return (byte < 0x20 && c != '\t' && c != '\r' && c != '\n') ||
                                    byte == 0x7f;
                           }) -
      text.begin();
  if (control < text.size()) refuse("a control character at byte " + std::to_string(control));
  bool deploymentSection = false;
  size_t number = 0;
  // Lines are counted from 1, as an editor shows them.
  for (const std::string& line : SplitLines(text)) {
    ++number;
    const std::string trimmed = TrimControls(line);
    if (trimmed.empty() || trimmed.front() == ';') continue;
    const std::string where = "line " + std::to_string(number) + " (" + trimmed + ")";
    if (trimmed.front() == '[') {
      // The last ']' closes the name, so "[ deployment ]" matches after trimming and case folding.
      const size_t close = trimmed.rfind(']');
      if (close == std::string::npos) refuse(where + " opens a section without closing it");
      const std::string name = TrimControls(std::string_view(trimmed).substr(1, close - 1));
      deploymentSection |= EqualsNoCase(name, Deployment::kSection);
    } else if (trimmed.find('=') == std::string::npos) {
      refuse(where + " is neither a section header, KEY=VALUE nor a comment");
    }
  }
  // One DEPLOYMENT header anywhere is enough, even with no keys under it.
  if (!deploymentSection) refuse(std::string("it has no [") + Deployment::kSection + "] section");
}

constexpr int kLowestPort = 1;
constexpr int kHighestPort = 65535;
// One day, in seconds.
constexpr int kLongestLowSpeedTime = 24 * 60 * 60;

// Every key of the file, each read into its field: the one list of keys there is.
template <typename Reader>
void ReadKeys(Reader& reader, Deployment& deployment) {
  // This order is both the reading order and the order Keys returns; adding a line here makes the
  // key readable and listed at once.
  reader.Text("WEB_HOST", deployment.webHost);
  reader.Text("UPDATE_HOST", deployment.updateHost);
  reader.Integer("UPDATE_PORT", deployment.updatePort, kLowestPort, kHighestPort);
  reader.Integer("GAME_PORT", deployment.gamePort, kLowestPort, kHighestPort);
  reader.Text("FALLBACK_ADDRESS", deployment.fallbackAddress);
  reader.Text("REPORT_MAILBOX", deployment.reportMailbox);
  reader.Text("SUPPORT_EMAIL", deployment.supportEmail);
  reader.Text("JAVA_URL", deployment.javaUrl);
  reader.Text("WEB_SOURCE_LINE", deployment.webSourceLine);
  reader.Text("UPDATE_SOURCE_LINE", deployment.updateSourceLine);
  reader.Text("WEB_TOKEN", deployment.webToken);
  reader.Text("UPDATE_TOKEN", deployment.updateToken);
  reader.Integer("MAX_BODY_BYTES", deployment.maxBodyBytes, int64_t{0}, int64_t{INT32_MAX});
  reader.Integer("LOW_SPEED_LIMIT", deployment.lowSpeedLimit, int64_t{0}, int64_t{INT32_MAX});
  reader.Integer("LOW_SPEED_TIME", deployment.lowSpeedTime, 1, kLongestLowSpeedTime);
  reader.KibPerSecond("MAX_DOWNLOAD_KIBPS", deployment.maxDownloadBytesPerSecond);
  reader.Proxy("HTTP_PROXY", deployment.httpProxy);
  reader.Keys("PUBLIC_KEY", deployment.publicKeys);
  reader.RelativePath("ADVERTISEMENT_HTML_FILE", deployment.advertisementHtmlFile);
}

// Records the names ReadKeys asks for.
class KeyList {
 public:
  // Each recorder has the same call shape as the matching DeploymentFile reader, so ReadKeys
  // compiles for both; values are never touched.
  void Text(const char* key, std::string&) { m_keys.emplace_back(key); }
  template <typename Number>
  void Integer(const char* key, Number&, Number, Number) {
    m_keys.emplace_back(key);
  }
  void Keys(const char* key, std::vector<PublicKey>&) { m_keys.emplace_back(key); }
  void KibPerSecond(const char* key, int64_t&) { m_keys.emplace_back(key); }
  void Proxy(const char* key, std::string&) { m_keys.emplace_back(key); }
  void RelativePath(const char* key, std::string&) { m_keys.emplace_back(key); }
  const std::vector<std::string>& Names() const { return m_keys; }

 private:
  std::vector<std::string> m_keys;
};

}  // namespace

Deployment Deployment::Load(const std::filesystem::path& programDir) {
  const std::filesystem::path path = ResolveNoCase(programDir, kFileName);
  // exists with an error_code returns false on a failure to check, so a path that cannot be
  // examined also keeps the built-in values.
  std::error_code missing;
  if (!std::filesystem::exists(path, missing)) return {};

  std::vector<uint8_t> bytes;
  try {
    bytes = ReadWholeFile(path);
  } catch (const std::system_error& error) {
    // The system_error message already names the path and the cause.
    throw DeploymentError(error.what());
  }
  return Parse(path, {reinterpret_cast<const char*>(bytes.data()), bytes.size()});
}

Deployment Deployment::Parse(const std::filesystem::path& path, std::string_view text) {
  // Windows editors may begin a UTF-8 file with its byte-order mark.
  if (text.starts_with(kUtf8Mark)) text.remove_prefix(kUtf8Mark.size());
  CheckShape(path, text);
  Deployment deployment;
  const DeploymentFile file(path, text);
  // Must precede SourceTexts, which needs the final host values and whether their line and token
  // keys were set.
  ReadKeys(file, deployment);
  file.SourceTexts("WEB_HOST", deployment.webHost, "WEB_SOURCE_LINE", deployment.webSourceLine,
                   "WEB_TOKEN", deployment.webToken);
  file.SourceTexts("UPDATE_HOST", deployment.updateHost, "UPDATE_SOURCE_LINE",
                   deployment.updateSourceLine, "UPDATE_TOKEN", deployment.updateToken);
  return deployment;
}

std::vector<std::string> Deployment::Keys() {
  KeyList list;
  // Only the key names are wanted; no file is read and the values are discarded.
  Deployment ignored;
  ReadKeys(list, ignored);
  return list.Names();
}

}  // namespace vrh
