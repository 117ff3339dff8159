/*
 * Maps each ErrorStatus to its name and to the two keys in section AUI that track the update step
 * failing with it: a failure counter and an ever-succeeded flag. One table, indexed by the
 * status's integer value, serves all four functions, and a compile-time check keeps the rows in
 * that order. A failure stores the status and adds to the counter. A success sets the flag and
 * resets the counter.
 */
#include "app/StepRecords.h"

#include <array>

#include "core/LauncherState.h"

namespace vrh {
namespace {

constexpr std::string_view kSection = "AUI";

// One row per ErrorStatus, in its order: the status's name and the keys of the step that fails
// with it (none for esNoError).
struct StepRecord {
  ErrorStatus status;
  std::string_view name;
  std::string_view counter;
  std::string_view flag;
};

// Row i must hold the status whose value is i, because every lookup indexes by the cast status; a
// reordered row would hand out another step's keys.
constexpr std::array<StepRecord, 6> kSteps = {{
    {ErrorStatus::esNoError, "esNoError", "", ""},
    {ErrorStatus::esCouldNotPingAutoUpdateServer, "esCouldNotPingAutoUpdateServer",
     "NUM_FAILED_PINGS", "CAN_PING"},
    {ErrorStatus::esCouldNotContactAutoUpdater, "esCouldNotContactAutoUpdater",
     "NUM_FAILED_VERSION_CONTACT", "CAN_DETERMINE_VERSIONS"},
    {ErrorStatus::esCouldNotDownloadNewExe, "esCouldNotDownloadNewExe", "NUM_FAILED_EXE_DOWNLOADS",
     "DOWNLOADED_EXE"},
    {ErrorStatus::esCouldNotDownloadNewFiles, "esCouldNotDownloadNewFiles",
     "NUM_FAILED_DOWNLOAD_NEW_FILES", "CAN_DOWNLOAD_FILES"},
    {ErrorStatus::esCouldNotDownloadNewClientCode, "esCouldNotDownloadNewClientCode",
     "NUM_FAILED_CLIENT_DOWNLOAD", "CAN_DOWNLOAD_CLIENT_CODE"},
}};

constexpr bool InStatusOrder() {
  for (size_t i = 0; i < kSteps.size(); ++i) {
    if (static_cast<size_t>(kSteps[i].status) != i) return false;
  }
  return true;
}
static_assert(InStatusOrder(), "the table is indexed by ErrorStatus");

}  // namespace

std::string_view ErrorStatusName(ErrorStatus status) {
  // .at throws std::out_of_range for a status beyond the six rows rather than reading past the
  // table.
  return kSteps.at(static_cast<size_t>(status)).name;
}

std::optional<StepKeys> KeysOfStep(ErrorStatus status) {
  const auto index = static_cast<size_t>(status);
  // Index 0 is esNoError, whose key names are empty, so it yields nothing, as does any value past
  // the table.
  if (index == 0 || index >= kSteps.size()) return std::nullopt;
  return StepKeys{{kSection, kSteps[index].counter}, {kSection, kSteps[index].flag}};
}

void RecordStepFailure(LauncherState& state, Settings& settings, ErrorStatus status) {
  state.ErrorStatus = status;
  // The status is stored even for esNoError; the counter moves only when the status has keys.
  if (const auto keys = KeysOfStep(status)) IncrementCounter(settings, keys->counter);
}

void RecordStepSuccess(Settings& settings, ErrorStatus status) {
  const auto keys = KeysOfStep(status);
  if (!keys) return;
  settings.WriteText(keys->flag, "TRUE");
  settings.WriteText(keys->counter, "0");
}

}  // namespace vrh
