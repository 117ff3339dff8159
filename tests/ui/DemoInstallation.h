#pragma once

#include <filesystem>

#include "core/Deployment.h"
#include "support/TempDir.h"

namespace vrh::test {

// The installation the dialogs' pictures show, alike in both toolkits: its settings file, after
// updates that failed, and a game client's error log long enough for the report to be offered.
inline void WriteDemoInstallation(const std::filesystem::path& dir) {
  WriteFile(dir / "vrh.cfg",
            "[EXE_VERSION]\nMAJOR_VERSION=1\nMINOR_VERSION=2\nRELEASE=0\nBUILD=5\n"
            "[ERROR]\nLAST_ERROR_STATUS=esCouldNotPingAutoUpdateServer\n");
  WriteFile(dir / "Log/betaErrorLog.out",
            "java.net.SocketException: Connection reset\n"
            "\tat vrh.client.Net.read(Net.java:212)\n"
            "\tat vrh.client.Main.run(Main.java:88)\n");
}

// The maker's sites the demo installation links to.
inline Deployment DemoDeployment() {
  Deployment deployment;
  deployment.webHost = "www.varnholt.example";
  deployment.supportEmail = "support@varnholt.example";
  return deployment;
}

}  // namespace vrh::test
