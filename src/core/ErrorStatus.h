#pragma once

#include <cstdint>

namespace vrh {

// The kind of failure of an update sequence, recorded by name as the last error status
// (app/StepRecords names it).
enum class ErrorStatus : uint8_t {
  esNoError = 0,
  esCouldNotPingAutoUpdateServer = 1,
  esCouldNotContactAutoUpdater = 2,
  esCouldNotDownloadNewExe = 3,
  esCouldNotDownloadNewFiles = 4,
  esCouldNotDownloadNewClientCode = 5,
};

}  // namespace vrh
