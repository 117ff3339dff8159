// vrhtool: the operator's and tester's command line.
#include <CLI/CLI.hpp>

#include <exception>
#include <iostream>

#include "tools/Commands.h"

int main(int argc, char** argv) {
  CLI::App app(
      "The game's update tools: build, sign and inspect packages, serve them, update an "
      "installation, ask a game server for its status, read program versions.",
      "vrhtool");
  app.require_subcommand(1);
  vrh::tools::AddCommands(app);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    // CLI11 reports a misspelt command only as a missing one.
    if (argc > 1 && argv[1][0] != '-' && app.get_subcommands().empty()) {
      std::cerr << "vrhtool: unknown command '" << argv[1] << "'\n" << app.help();
      return 1;
    }
    return app.exit(error);
  } catch (const std::exception& error) {
    std::cerr << "vrhtool: " << error.what() << "\n";
    return 1;
  }
  return 0;
}
