#include "app/GameLaunch.h"

#include <exception>
#include <optional>
#include <system_error>

#include "app/JavaVersion.h"
#include "app/Launcher.h"
#include "app/SettingsKeys.h"
#include "core/CStream.h"
#include "core/Errors.h"
#include "core/PackagePath.h"
#include "platform/CpuSpeed.h"
#include "platform/PhysicalMemory.h"
#include "platform/Process.h"

namespace vrh {
namespace {

constexpr int kNewsThenPlay = 1;
constexpr int kNewsOnly = 2;
constexpr std::string_view kStartUpClassFile = "StartUp.class";

std::string NoInstallerQuestion(const std::string& javaUrl) {
  return "We could not find the installation for java.  Please download and install the java "
         "installation files at " +
         javaUrl + ".  Would you like your default web browser to be directed to this page?";
}

std::string ClientCodeErrorMessage(const std::string& supportEmail) {
  return "An Error occurred with the client code file.  Try one more time if it fails again "
         "contact " +
         supportEmail;
}

// The installer beside the launcher, else the vendor's page.
void OfferJava(Launcher& launcher) {
  MessageBoxes& messages = launcher.Messages();
  if (!messages.AskYesNo(std::string(kJavaQuestion))) return;
  const std::filesystem::path& programDir = launcher.State().ProgramDir;
  for (std::string_view name : kJavaInstallers) {
    const std::filesystem::path installer = launcher.Paths().Resolve(name);
    std::error_code ignored;
    if (std::filesystem::is_regular_file(installer, ignored)) {
      StartDetached(installer, "", programDir);
      return;
    }
  }
  const std::string& javaUrl = launcher.State().deployment.javaUrl;
  if (messages.AskYesNo(NoInstallerQuestion(javaUrl))) launcher.Window().OpenDocument(javaUrl);
}

void RecordMachineFigures(Settings& settings) {
  const PhysicalMemory memory = GetPhysicalMemory();
  settings.WriteText(keys::kMemory, std::to_string(memory.totalMb));
  settings.WriteText(keys::kAvailableMemory, std::to_string(memory.availableMb));
  settings.WriteText(keys::kCpu, std::to_string(GetCpuSpeed()));
}

// Empties the client directory, or creates it, and hides it.
void PrepareClientDirectory(const std::filesystem::path& clientDir) {
  std::error_code error;
  if (std::filesystem::is_directory(clientDir, error)) {
    CDirectory::DeleteDirectoryContents(clientDir);
  } else {
    std::filesystem::create_directory(clientDir, error);
  }
  CDirectory::HideDirectory(clientDir);
}

// Reads the package's root, stores it as the client directory name and writes the start-up
// class below it. False when the root is refused or the class cannot be written.
bool WriteStartUpClass(Launcher& launcher, CStream& package) {
  const std::filesystem::path& programDir = launcher.State().ProgramDir;
  std::string root;
  package.ReadString(root);
  std::filesystem::path clientDir;
  try {
    clientDir = ClientDirectory(programDir, root);
  } catch (const UnsafePathError&) {
    return false;
  }
  // Stored only once refused names are out, so the exit clean-up never acts on one.
  launcher.State().ClientDirectoryName = root;
  PrepareClientDirectory(clientDir);
  launcher.Directory().Clear();
  try {
    launcher.Directory().ExtractStartUpClass(package, programDir, root);
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

// Deleting both files makes the next update sequence fetch the client code again.
void DropClientCode(Launcher& launcher) {
  std::error_code ignored;
  std::filesystem::remove(launcher.Paths().ClientCodeFile(), ignored);
  std::filesystem::remove(launcher.Paths().ClientVersionFile(), ignored);
  launcher.Messages().ShowMessage(ClientCodeErrorMessage(launcher.State().deployment.supportEmail));
  launcher.Window().CloseMainWindow();
}

// The client-code package as stored, or nothing when its file is not there.
std::optional<CStream> ReadClientCode(const std::filesystem::path& file) {
  try {
    return CStream::LoadFromFile(file);
  } catch (const std::system_error& error) {
    if (error.code() == std::errc::no_such_file_or_directory) return std::nullopt;
    throw;
  }
}

// Without its version file the next update sequence fetches the client code; the launcher stays.
void ForgetMissingClientCode(Launcher& launcher) {
  std::error_code ignored;
  std::filesystem::remove(launcher.Paths().ClientVersionFile(), ignored);
  launcher.State().InstalledClientVersion = 0;
  launcher.Messages().ShowMessage(std::string(kClientCodeMissingText));
  launcher.Window().SetPlayGameEnabled(true);
}

// The client inherits the launcher's current directory; whether it starts is not checked.
void StartClient(const std::filesystem::path& programDir) {
  const std::optional<std::filesystem::path> java = FindProgramOnPath(kGameJavaProgram);
  std::error_code error;
  const std::filesystem::path currentDir = std::filesystem::current_path(error);
  if (java && !error) StartDetached(*java, GameParameters(programDir), currentDir);
}

// The program directory without a trailing separator.
std::string DirectoryText(const std::filesystem::path& dir) {
  std::string text = (dir / "").lexically_normal().string();
  text.pop_back();
  return text;
}

}  // namespace

void btnPlayGameClick(Launcher& launcher) {
  if (!launcher.Play().IsOnline() || launcher.Display().IsUp()) return;
  const LauncherState& state = launcher.State();
  if (state.NewsMode == kNewsThenPlay || state.NewsMode == kNewsOnly) {
    try {
      launcher.Dialogs().ShowNewsText(state.NewsCaption, state.NewsHtml);
      launcher.Pump().ProcessPendingEvents();
    } catch (const std::exception&) {
      // The news never stops a launch.
    }
    if (state.NewsMode == kNewsOnly) return;
  }
  MainWindow& window = launcher.Window();
  window.SetBusyCursor();
  window.SetPlayGameEnabled(false);
  try {
    window.PlayClickSound();
  } catch (const std::exception&) {
    // Nor does the click sound.
  }
  window.StartUpdateTimer();
}

bool LaunchGame(Launcher& launcher) {
  const CommandWait wait = WhileRunning(launcher.Pump(), launcher.javaVersionTimeLimit);
  if (!CheckJavaVersion(launcher.GetSettings(), launcher.Messages(), wait)) {
    OfferJava(launcher);
    launcher.Window().SetPlayGameEnabled(true);
    return false;
  }
  RecordMachineFigures(launcher.GetSettings());
  std::optional<CStream> package = ReadClientCode(launcher.Paths().ClientCodeFile());
  if (!package) {
    ForgetMissingClientCode(launcher);
    return false;
  }
  package->Unscramble();
  if (!WriteStartUpClass(launcher, *package)) {
    DropClientCode(launcher);
    return false;
  }
  StartClient(launcher.State().ProgramDir);
  launcher.Pump().Sleep(kClientStartWait);
  launcher.Window().CloseMainWindow();
  return true;
}

std::string GameParameters(const std::filesystem::path& programDir) {
  const std::filesystem::path plugins = (programDir / "plugins").lexically_normal();
  return "-cp \"" + DirectoryText(programDir) + kClassPathSeparator +
         (plugins / "timer.jar").string() + "\" " + " -Djava.library.path=\"" + plugins.string() +
         "\" " + "-ms64m " + "-mx128m " + "MainClass.StartUp ";
}

std::filesystem::path ClientDirectory(const std::filesystem::path& programDir,
                                      std::string_view root) {
  std::filesystem::path clientDir = PackagePath(programDir).Resolve({root});
  if ((clientDir / "").lexically_normal() == (programDir / "").lexically_normal()) {
    throw UnsafePathError("the client directory names the program directory");
  }
  return clientDir;
}

void ExitCleanUp(const LauncherState& state) {
  if (state.ClientDirectoryName.empty()) return;
  try {
    ClientDirectory(state.ProgramDir, state.ClientDirectoryName);
    PackagePath paths(state.ProgramDir);
    const std::filesystem::path startUpClass =
        paths.Resolve({state.ClientDirectoryName, kStartUpClassFile});
    std::error_code ignored;
    if (!std::filesystem::is_directory(startUpClass, ignored)) {
      std::filesystem::remove(startUpClass, ignored);
    }
  } catch (const std::exception&) {
    // A refused name is never stored; and clean-up must not stop the program's end.
  }
}

}  // namespace vrh
