/*
 * Adds the version subcommand, which prints GetFileInformation's version text for one existing
 * file.
 */
#include "tools/VersionCommand.h"

#include <CLI/CLI.hpp>

#include <iostream>
#include <memory>
#include <string>

#include "platform/FileVersion.h"

namespace vrh::tools {

void AddVersionCommand(CLI::App& app) {
  auto file = std::make_shared<std::string>();
  CLI::App* version = app.add_subcommand(
      "version",
      "Print the file version of a program as the launcher reads it (0.0.0.0 when it has none).");
  version->add_option("FILE", *file, "Program file, e.g. VRH.exe")
      ->required()
      ->check(CLI::ExistingFile);
  // ExistingFile has already rejected missing paths by the time this callback runs.
  version->callback([file] { std::cout << GetFileInformation(*file).ToString() << "\n"; });
}

}  // namespace vrh::tools
