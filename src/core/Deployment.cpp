#include "core/Deployment.h"

#include <charconv>
#include <optional>
#include <system_error>

#include "core/FileHandle.h"
#include "core/FileNames.h"
#include "core/ProfileText.h"

namespace vrh {
namespace {

class DeploymentFile {
 public:
  DeploymentFile(std::filesystem::path path, std::string_view text)
      : m_path(std::move(path)), m_profile(text) {}

  void Text(const char* key, std::string& value) const {
    if (auto found = m_profile.Lookup(Deployment::kSection, key)) value = std::move(*found);
  }

  template <typename Number>
  void Integer(const char* key, Number& value, Number lowest, Number highest) const {
    const std::optional<std::string> found = m_profile.Lookup(Deployment::kSection, key);
    if (!found) return;
    Number parsed{};
    const char* end = found->data() + found->size();
    const auto [stop, error] = std::from_chars(found->data(), end, parsed);
    if (error != std::errc() || stop != end || parsed < lowest || parsed > highest) {
      throw DeploymentError(m_path.string() + ": " + key + " must be a whole number from " +
                            std::to_string(lowest) + " to " + std::to_string(highest) + ", not '" +
                            *found + "'");
    }
    value = parsed;
  }

  void Keys(const char* key, std::vector<PublicKey>& keys) const {
    const std::optional<std::string> found = m_profile.Lookup(Deployment::kSection, key);
    if (!found) return;
    try {
      keys = ParsePublicKeys(*found);
    } catch (const SignatureError& error) {
      throw DeploymentError(m_path.string() + ": " + key + ": " + error.what());
    }
  }

 private:
  std::filesystem::path m_path;
  ProfileText m_profile;
};

constexpr int kLowestPort = 1;
constexpr int kHighestPort = 65535;
constexpr int kLongestLowSpeedTime = 24 * 60 * 60;

}  // namespace

Deployment Deployment::Load(const std::filesystem::path& programDir) {
  Deployment deployment;
  const std::filesystem::path path = ResolveNoCase(programDir, kFileName);
  std::error_code missing;
  if (!std::filesystem::exists(path, missing)) return deployment;

  std::vector<uint8_t> bytes;
  try {
    bytes = ReadWholeFile(path);
  } catch (const std::system_error& error) {
    throw DeploymentError(error.what());
  }
  const DeploymentFile file(path, {reinterpret_cast<const char*>(bytes.data()), bytes.size()});
  file.Text("WEB_HOST", deployment.webHost);
  file.Text("UPDATE_HOST", deployment.updateHost);
  file.Integer("UPDATE_PORT", deployment.updatePort, kLowestPort, kHighestPort);
  file.Integer("GAME_PORT", deployment.gamePort, kLowestPort, kHighestPort);
  file.Text("FALLBACK_ADDRESS", deployment.fallbackAddress);
  file.Text("REPORT_MAILBOX", deployment.reportMailbox);
  file.Text("SUPPORT_EMAIL", deployment.supportEmail);
  file.Text("JAVA_URL", deployment.javaUrl);
  file.Text("WEB_SOURCE_LINE", deployment.webSourceLine);
  file.Text("UPDATE_SOURCE_LINE", deployment.updateSourceLine);
  file.Text("WEB_TOKEN", deployment.webToken);
  file.Text("UPDATE_TOKEN", deployment.updateToken);
  file.Integer("MAX_BODY_BYTES", deployment.maxBodyBytes, int64_t{0}, int64_t{INT32_MAX});
  file.Integer("LOW_SPEED_LIMIT", deployment.lowSpeedLimit, int64_t{0}, int64_t{INT32_MAX});
  file.Integer("LOW_SPEED_TIME", deployment.lowSpeedTime, 1, kLongestLowSpeedTime);
  file.Keys("PUBLIC_KEY", deployment.publicKeys);
  return deployment;
}

}  // namespace vrh
