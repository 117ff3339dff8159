#pragma once

#include "core/Settings.h"

// Every key the launcher reads or writes in its settings file, each spelled here once. The
// update steps' counters and success flags in section AUI are in StepRecords' table.
namespace vrh::keys {

// The player's switches, compared exactly with "TRUE".
inline constexpr SettingsKey kDisableErrorDisplay{"OPTIONS", "DISABLE_ERROR_DISPLAY"};
inline constexpr SettingsKey kDisableAddressNotice{"OPTIONS", "DISABLE_TCP_UDP_1"};
inline constexpr SettingsKey kDisableSlowServerNotice{"OPTIONS", "DISABLE_TCP_UDP_2"};

// Where the last download came from (a deployment's source token).
inline constexpr SettingsKey kLastDownload{"AUI", "LAST_DOWNLOAD"};
inline constexpr SettingsKey kLastErrorStatus{"ERROR", "LAST_ERROR_STATUS"};

// The client code's versions: the newest the server offers, and the one installed.
inline constexpr SettingsKey kLatestClientVersion{"LATEST_CLIENT_VERSION", "CURRENT_VERSION"};
inline constexpr SettingsKey kLatestClassVersion{"LATEST_CLIENT_VERSION",
                                                 "CURRENT_CLASS_VERSION"};
inline constexpr SettingsKey kClientVersion{"CLIENT_VERSION", "CURRENT_VERSION"};
inline constexpr SettingsKey kClassVersion{"CLIENT_VERSION", "CURRENT_CLASS_VERSION"};

// The launcher's own version, recorded at every start.
inline constexpr SettingsKey kExeMajorVersion{"EXE_VERSION", "MAJOR_VERSION"};
inline constexpr SettingsKey kExeMinorVersion{"EXE_VERSION", "MINOR_VERSION"};
inline constexpr SettingsKey kExeRelease{"EXE_VERSION", "RELEASE"};
inline constexpr SettingsKey kExeBuild{"EXE_VERSION", "BUILD"};

// The machine's figures, recorded before the game starts.
inline constexpr SettingsKey kMemory{"CONFIG", "MEMORY"};
inline constexpr SettingsKey kAvailableMemory{"CONFIG", "AVAILABLE_MEMORY"};
inline constexpr SettingsKey kCpu{"CONFIG", "CPU"};

// The Java runtime's last version report, and whether older copies of it have been cleaned up.
inline constexpr SettingsKey kJavaVersion{"JAVA_VERSION", "VERSION"};
inline constexpr SettingsKey kDeletedDuplicateJavaVersions{"START_UP",
                                                           "DELETED_DUPLICATE_JAVA_VERSIONS"};

}  // namespace vrh::keys
