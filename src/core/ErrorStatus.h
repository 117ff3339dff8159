#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace vrh {

// The kind of failure of an update sequence, recorded by name as the last error status.
enum class ErrorStatus : uint8_t {
  esNoError = 0,
  esCouldNotPingAutoUpdateServer = 1,
  esCouldNotContactAutoUpdater = 2,
  esCouldNotDownloadNewExe = 3,
  esCouldNotDownloadNewFiles = 4,
  esCouldNotDownloadNewClientCode = 5,
};

inline std::string_view ErrorStatusName(ErrorStatus status) {
  static constexpr std::array<std::string_view, 6> kNames = {
      "esNoError",
      "esCouldNotPingAutoUpdateServer",
      "esCouldNotContactAutoUpdater",
      "esCouldNotDownloadNewExe",
      "esCouldNotDownloadNewFiles",
      "esCouldNotDownloadNewClientCode",
  };
  return kNames.at(static_cast<size_t>(status));
}

}  // namespace vrh
