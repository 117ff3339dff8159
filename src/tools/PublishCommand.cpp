#include "tools/PublishCommand.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "core/Signature.h"
#include "platform/DurableCopy.h"
#include "server/Repository.h"
#include "tools/SignCommands.h"

namespace vrh::tools {
namespace {

namespace fs = std::filesystem;
using server::Repository;

// The launcher fetches every data patch above the one installed, not only the newest.
constexpr std::string_view kDataPatches = "vrh";

// When a file goes into the repository: a lower stage first. The update server announces the
// highest version of a package found in the folder and the launcher's file version, so the
// newest package of each name and the launcher bear the version and come last; a signature
// comes before its file, which installations that check signatures refuse without it. The
// signatures of packages come first of all; that of a file replaced in place (VRH.exe,
// update_news.html, ...) right before its file, so that the old pair gives way to the new one
// in two renames.
enum class Stage { kSignature, kPlain, kNewestPackage, kLauncher };

struct Entry {
  fs::path source;
  std::string name;  // the name it is published under
  Stage stage = Stage::kPlain;
  std::optional<Repository::PackageFile> package;

  // The name of the file a signature signs; a file's own name otherwise.
  std::string SignedName() const {
    return name.ends_with(kSignatureSuffix) ? name.substr(0, name.size() - kSignatureSuffix.size())
                                            : name;
  }
  auto Order() const {
    return std::tuple(stage, package ? package->version : 0, SignedName(),
                      !name.ends_with(kSignatureSuffix));
  }
};

struct PublishArguments {
  std::string repoDir;
  std::vector<std::string> files;
  std::string keyFile;
};

bool IsSignature(const std::string& name) {
  return name.ends_with(kSignatureSuffix);
}

Entry MakeEntry(const fs::path& source) {
  Entry entry{source, source.filename().string(), Stage::kPlain,
              Repository::ParsePackageFile(source.filename().string())};
  const std::string signedName = entry.SignedName();
  if (signedName == Repository::kLauncherFile) {
    entry.stage = Stage::kLauncher;
  } else if (IsSignature(entry.name) && Repository::ParsePackageFile(signedName)) {
    entry.stage = Stage::kSignature;
  }
  return entry;
}

// The files as given, with each one's signature when it lies beside it.
std::vector<Entry> Collect(const std::vector<std::string>& files) {
  std::set<std::string> given;
  for (const std::string& file : files) {
    const std::string name = fs::path(file).filename().string();
    if (!given.insert(name).second) {
      throw std::runtime_error(name + " is given twice; a repository holds one file of a name");
    }
  }
  std::vector<Entry> entries;
  for (const std::string& file : files) {
    entries.push_back(MakeEntry(file));
    const fs::path signature = file + std::string(kSignatureSuffix);
    if (!given.contains(signature.filename().string()) && fs::is_regular_file(signature)) {
      entries.push_back(MakeEntry(signature));
    }
  }
  return entries;
}

// Marks the newest package of each name as bearing the version, unless the repository has a
// newer one already.
void MarkNewest(const Repository& repo, std::vector<Entry>& entries) {
  std::map<std::string, Entry*> newest;
  for (Entry& entry : entries) {
    if (!entry.package) continue;
    Entry*& best = newest[entry.package->name];
    if (!best || best->package->version < entry.package->version) best = &entry;
  }
  for (const auto& [name, entry] : newest) {
    if (entry->package->version >= repo.LatestVersion(name)) entry->stage = Stage::kNewestPackage;
  }
}

// A data patch published above a hole would make every installation below it fail on the
// missing one; nothing is copied then.
void CheckNoHole(const Repository& repo, const std::vector<Entry>& entries) {
  std::set<int32_t> versions;
  for (const Entry& entry : entries) {
    if (entry.package && entry.package->name == kDataPatches) {
      versions.insert(entry.package->version);
    }
  }
  if (versions.empty()) return;
  const int32_t published = repo.LatestVersion(kDataPatches);
  for (int32_t version = published > 0 ? published + 1 : *versions.begin();
       version < *versions.rbegin(); ++version) {
    if (!versions.contains(version) && !repo.FindPackage(kDataPatches, version)) {
      throw std::runtime_error(
          "data patch " + std::string(kDataPatches) + std::to_string(version) +
          ".ecd is neither given nor in the repository; installations below it would fail on "
          "it. Publish it together with the later ones.");
    }
  }
}

// A withdrawn release keeps its number: installations that have it must never be handed other
// contents under it.
void RefuseWithdrawnNumbers(const Repository& repo, const std::vector<Entry>& entries) {
  for (const Entry& entry : entries) {
    if (entry.package && repo.IsWithdrawn(entry.package->name, entry.package->version)) {
      throw std::runtime_error(entry.name + " was withdrawn, and a number is never used again: " +
                               "publish it under the next number of " + entry.package->name);
    }
  }
}

// Everything in the repository is served to anyone, so a secret key among the files (a
// `release/*` that caught it) is refused before anything is signed or copied.
void RefuseSecretKeys(const std::vector<std::string>& files) {
  for (const std::string& file : files) {
    if (!IsSecretKeyFile(file)) continue;
    throw std::runtime_error(
        "refusing to publish " + file +
        ": it is a secret key file made by keygen, and the "
        "repository is served to anyone. Keep the key off the servers; sign with --key where "
        "it is kept, or give the key's path to --key only.");
  }
}

// Every file is copied in full under a hidden name first, then all are renamed into place in
// their order, back to back: however large the release, a file and its signature (VRH.exe and
// VRH.exe.sig, replaced in place) disagree for no longer than a few renames, and a launcher that
// fetched them across that moment finds the new pair on its next try.
void PutInPlace(const Repository& repo, const std::vector<Entry>& entries) {
  std::vector<std::unique_ptr<DurableCopy>> copies;
  for (const Entry& entry : entries) {
    copies.push_back(std::make_unique<DurableCopy>(entry.source, repo.dir() / entry.name));
  }
  for (const auto& copy : copies) copy->Commit();
  DurableCopy::FlushFolder(repo.dir());
  for (const Entry& entry : entries) std::cout << "published " << entry.name << "\n";
}

void Publish(const PublishArguments& arguments) {
  RefuseSecretKeys(arguments.files);
  if (!arguments.keyFile.empty()) {
    const SecretKey key = LoadSecretKey(arguments.keyFile);
    for (const std::string& file : arguments.files) {
      if (!IsSignature(fs::path(file).filename().string())) SignFile(key, file);
    }
  }
  const Repository repo(arguments.repoDir);
  std::vector<Entry> entries = Collect(arguments.files);
  RefuseWithdrawnNumbers(repo, entries);
  MarkNewest(repo, entries);
  CheckNoHole(repo, entries);
  std::ranges::stable_sort(entries, {}, &Entry::Order);
  PutInPlace(repo, entries);
}

}  // namespace

void AddPublishCommand(CLI::App& app) {
  // The options live as long as the App that parses them.
  auto arguments = std::make_shared<PublishArguments>();
  CLI::App* publish = app.add_subcommand(
      "publish",
      "Copy a release into the repository folder that the update server and the web server "
      "serve: every file is copied in full first, then they appear back to back in this order: "
      "the packages' signatures, the other files, the packages in ascending order, the newest "
      "package of each name and VRH.exe last, a file replaced in place right after its "
      "signature. NAME.sig beside a file goes with it.");
  publish->add_option("REPO_DIR", arguments->repoDir, "The repository folder")
      ->required()
      ->check(CLI::ExistingDirectory);
  publish
      ->add_option("FILE", arguments->files,
                   "Files to publish, named as they are published (vrhN.ecd, vrhcN.ecd, VRH.exe, "
                   "update_news.html, VRH_SERVER_ADDRESS.TXT, ...)")
      ->required()
      ->check(CLI::ExistingFile);
  publish->add_option("--key", arguments->keyFile,
                      "Sign each file first with this secret key file made by keygen (writes "
                      "FILE.sig beside it)");
  publish->callback([arguments] { Publish(*arguments); });
}

}  // namespace vrh::tools
