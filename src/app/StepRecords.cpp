#include "app/StepRecords.h"

#include <array>

#include "core/LauncherState.h"
#include "core/Settings.h"

namespace vrh {
namespace {

constexpr std::string_view kSection = "AUI";

// Indexed by ErrorStatus; esNoError has no keys.
constexpr std::array<StepKeys, 6> kStepKeys = {{
    {"", ""},
    {"NUM_FAILED_PINGS", "CAN_PING"},
    {"NUM_FAILED_VERSION_CONTACT", "CAN_DETERMINE_VERSIONS"},
    {"NUM_FAILED_EXE_DOWNLOADS", "DOWNLOADED_EXE"},
    {"NUM_FAILED_DOWNLOAD_NEW_FILES", "CAN_DOWNLOAD_FILES"},
    {"NUM_FAILED_CLIENT_DOWNLOAD", "CAN_DOWNLOAD_CLIENT_CODE"},
}};

}  // namespace

std::optional<StepKeys> KeysOfStep(ErrorStatus status) {
  const auto index = static_cast<size_t>(status);
  if (index == 0 || index >= kStepKeys.size()) return std::nullopt;
  return kStepKeys[index];
}

void RecordStepFailure(LauncherState& state, Settings& settings, ErrorStatus status) {
  state.ErrorStatus = status;
  if (const auto keys = KeysOfStep(status)) IncrementCounter(settings, kSection, keys->counter);
}

void RecordStepSuccess(Settings& settings, ErrorStatus status) {
  const auto keys = KeysOfStep(status);
  if (!keys) return;
  settings.WriteText(kSection, keys->flag, "TRUE");
  settings.WriteText(kSection, keys->counter, "0");
}

}  // namespace vrh
