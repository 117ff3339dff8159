#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "app/FakeView.h"
#include "app/Launcher.h"
#include "core/Settings.h"
#include "support/TempDir.h"

namespace vrh::test {

// Deployment values that tell the web server's texts from the update server's.
inline Deployment TestDeployment() {
  Deployment deployment;
  deployment.webHost = "127.0.0.1:1";
  deployment.updateHost = "127.0.0.1";
  deployment.updatePort = 1;
  deployment.webSourceLine = "Web.Example";
  deployment.updateSourceLine = "Update.Example";
  deployment.webToken = "WEB.EXAMPLE";
  deployment.updateToken = "UPDATE.EXAMPLE";
  deployment.supportEmail = "support@example.test";
  deployment.javaUrl = "https://java.example/";
  return deployment;
}

// A program directory in a temporary folder, its launcher state, a scripted view and the
// launcher started on them by Start().
class ProgramDirFixture {
 public:
  explicit ProgramDirFixture(Deployment deployment = TestDeployment())
      : state(dir.path(), std::move(deployment)) {}

  Launcher& Start() {
    launcher.emplace(state, view);
    launcher->internalAddress = [this] { return internalAddress; };
    return *launcher;
  }

  std::string Setting(std::string_view section, std::string_view key) const {
    return Settings(dir / "vrh.cfg").ReadText(section, key, "<absent>");
  }
  void SetSetting(std::string_view section, std::string_view key, std::string_view value) const {
    Settings(dir / "vrh.cfg").WriteText(section, key, value);
  }

  TempDir dir;
  LauncherState state;
  FakeView view;
  std::string internalAddress = "127.0.0.1";
  std::optional<Launcher> launcher;
};

}  // namespace vrh::test
