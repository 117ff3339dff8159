/*
 * A fuzz entry that reads any bytes as deployment.ini. A DeploymentError is an accepted outcome. A
 * successful parse must give ports from 1 to 65535, non-negative byte and speed limits, a
 * lowSpeedTime of at least 1, and non-empty source lines and tokens. Anything else aborts, which
 * makes the fuzzer report the input.
 */
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/Deployment.h"

// Reads any bytes as deployment.ini: either a clear DeploymentError or values in their ranges.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    const vrh::Deployment deployment = vrh::Deployment::Parse("deployment.ini", text);
    const bool inRange = deployment.updatePort >= 1 && deployment.updatePort <= 65535 &&
                         deployment.gamePort >= 1 && deployment.gamePort <= 65535 &&
                         deployment.maxBodyBytes >= 0 && deployment.lowSpeedLimit >= 0 &&
                         deployment.lowSpeedTime >= 1 && !deployment.webSourceLine.empty() &&
                         !deployment.updateSourceLine.empty() && !deployment.webToken.empty() &&
                         !deployment.updateToken.empty();
    if (!inRange) std::abort();
  } catch (const vrh::DeploymentError&) {
  }
  return 0;
}
