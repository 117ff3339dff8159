#pragma once

#include <optional>
#include <string_view>

#include "core/ErrorStatus.h"
#include "core/Settings.h"

namespace vrh {

struct LauncherState;

// The two keys in section AUI that record one update step: how often in a row it has failed
// and whether it has ever succeeded on this machine.
struct StepKeys {
  SettingsKey counter;
  SettingsKey flag;
};

// The status's name as the settings file records it ("esNoError" ...).
std::string_view ErrorStatusName(ErrorStatus status);

// The keys of the step that fails with status; none for esNoError and values outside the table.
std::optional<StepKeys> KeysOfStep(ErrorStatus status);

// The step failed: ErrorStatus = status and one more failure on its counter.
void RecordStepFailure(LauncherState& state, Settings& settings, ErrorStatus status);

// The step that fails with status succeeded: its flag "TRUE" and its counter back to "0".
void RecordStepSuccess(Settings& settings, ErrorStatus status);

}  // namespace vrh
