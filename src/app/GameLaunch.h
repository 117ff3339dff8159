#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>

#include "core/LauncherState.h"

namespace vrh {

class Launcher;

// The Java installers offered, in this order, looked for in the program directory.
inline constexpr std::string_view kJavaInstallers[] = {
    "j2re-1_4_2-beta-bin-b12-windows-i586-16_jan_2003.exe",
    "j2re-1_4_1_01-windows-i586.exe",
};
inline constexpr std::string_view kJavaQuestion =
    "You need to have Java 1.4 or greater installed on your machine to play Varnholt.  Would you "
    "like to install it now?";
// Shown by LaunchGame when the client-code file is not there.
inline constexpr std::string_view kClientCodeMissingText =
    "The game's client code is missing from this computer. Press Play Game again and the "
    "launcher will download it.";
// How long the launcher stays after starting the game client.
inline constexpr std::chrono::milliseconds kClientStartWait{14500};

// The Play Game click: nothing while the play status is not the online pair's or while the
// download display is up; news modes 1 and 2 show the game
// server's news first, and mode 2 stops there; otherwise the busy cursor, Play Game disabled,
// the click sound and the update sequence's timer armed.
void btnPlayGameClick(Launcher& launcher);

// Starts the game client: checks Java while the window lives, for at most the launcher's
// javaVersionTimeLimit (offering an installation and re-enabling Play Game when it is missing,
// too old or does not answer in time), records the machine's figures under CONFIG, writes the
// start-up class out of the client code into the client directory the package names, starts
// "java" on the program directory's class path, waits kClientStartWait and closes the main window.
// Without a client-code file it says so (kClientCodeMissingText), deletes the client code's
// version file and counts it as never installed, so that the next update sequence fetches it, and
// enables Play Game again. A client-code package whose root or start-up class cannot be used
// deletes the client code and its version file, says so and closes the main window. Other
// failures to read the client-code file or to record the figures are thrown to the caller. True
// when the client was started.
bool LaunchGame(Launcher& launcher);

// The parameters "java" is started with, for a program directory: the class path (the program
// directory and plugins/timer.jar in it), the native library path (plugins), the memory
// options and the main class.
std::string GameParameters(const std::filesystem::path& programDir);

// The real path of a client-code package's root: below the program directory, each part
// matched without regard to case. UnsafePathError for a root that is not relative or that names
// the program directory itself (an empty root among them).
std::filesystem::path ClientDirectory(const std::filesystem::path& programDir,
                                      std::string_view root);

// After the event loop: deletes the start-up class LaunchGame wrote ("StartUp.class" in the
// client directory), when a game was launched. Never throws.
void ExitCleanUp(const LauncherState& state);

}  // namespace vrh
