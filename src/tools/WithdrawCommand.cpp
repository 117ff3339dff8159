/*
 * Adds the withdraw subcommand, which stops the update server from announcing a package's newest
 * release without deleting it. Each name given must parse as a package file, be found in the
 * repository, and be the newest version of its package. The marker beside it is written from a
 * text file in the temp folder through DurableCopy, and the repository folder is then flushed.
 * Names are handled in order, so a failure stops the rest while earlier names stay withdrawn.
 */
#include "tools/WithdrawCommand.h"

#include <CLI/CLI.hpp>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/DurableCopy.h"
#include "server/Repository.h"

namespace vrh::tools {
namespace {

namespace fs = std::filesystem;
using server::Repository;

struct WithdrawArguments {
  std::string repoDir;
  std::vector<std::string> packages;
};

// The package a name given to withdraw names, once it is known to be the newest announced.
Repository::PackageFile NewestPackage(const Repository& repo, const std::string& fileName) {
  const auto package = Repository::ParsePackageFile(fileName);
  // A name that does not parse and one the repository lacks get the same error.
  if (!package || !repo.FindPackage(package->name, package->version)) {
    throw std::runtime_error(fileName + " is no package in " + repo.dir().string());
  }
  const int32_t latest = repo.LatestVersion(package->name);
  // Only the newest release may be withdrawn; any older number is refused, with the newest one
  // named in the message.
  if (package->version != latest) {
    throw std::runtime_error(fileName + " is not the newest release of " + package->name + " (" +
                             std::to_string(latest) +
                             " is): installations above it have it already, and those below "
                             "need it on their way up, so only the newest can be withdrawn");
  }
  return *package;
}

// The marker beside the package, put in place as publish puts files.
void WriteMarker(const Repository& repo, const std::string& fileName) {
  // The marker text is first written to the system temp folder under a name derived from the
  // package file.
  const fs::path text = fs::temp_directory_path() / (fileName + ".vrhtool-withdrawn");
  std::ofstream(text) << "withdrawn by vrhtool withdraw: no longer announced, still served\n";
  try {
    // The marker's name is the package file name plus kWithdrawnSuffix. The folder is flushed
    // after Commit so the new entry itself is made durable, not only the marker's bytes.
    DurableCopy marker(text, repo.dir() / (fileName + std::string(Repository::kWithdrawnSuffix)));
    marker.Commit();
    DurableCopy::FlushFolder(repo.dir());
  } catch (...) {
    // The temp text is removed on failure too, and the error is rethrown.
    fs::remove(text);
    throw;
  }
  fs::remove(text);
}

void Withdraw(const WithdrawArguments& arguments) {
  // The repository is opened once for all names.
  const Repository repo(arguments.repoDir);
  for (const std::string& fileName : arguments.packages) {
    const Repository::PackageFile package = NewestPackage(repo, fileName);
    // The marker is in place before LatestVersion is asked again for the printed line, and before
    // the next name is checked.
    WriteMarker(repo, fileName);
    std::cout << "withdrew " << fileName << ": the newest " << package.name << " announced is now "
              << repo.LatestVersion(package.name) << "; the file stays\n";
  }
}

}  // namespace

void AddWithdrawCommand(CLI::App& app) {
  // The options live as long as the App that parses them.
  auto arguments = std::make_shared<WithdrawArguments>();
  CLI::App* withdraw = app.add_subcommand(
      "withdraw",
      "Withdraw the newest release of a package: the update server stops announcing it at once, "
      "and the file stays, so that installations that have it and those below it both reach the "
      "next release through it. Its number is never published again; publish the next number, "
      "putting right what the withdrawn one changed.");
  withdraw->add_option("REPO_DIR", arguments->repoDir, "The repository folder")
      ->required()
      ->check(CLI::ExistingDirectory);
  withdraw->add_option("PACKAGE", arguments->packages, "The package file names (vrh8.ecd, ...)")
      ->required();
  withdraw->callback([arguments] { Withdraw(*arguments); });
}

}  // namespace vrh::tools
