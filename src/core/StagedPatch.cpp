#include "core/StagedPatch.h"

#include <cstdio>
#include <random>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "core/Errors.h"
#include "core/PackagePath.h"
#include "core/PackedTree.h"

namespace vrh {
namespace {

namespace fs = std::filesystem;

[[noreturn]] void Fail(const std::string& what, const fs::path& path, const std::error_code& cause) {
  throw FileCreateError(what + " " + path.string() + ": " + cause.message());
}

// A random name under the prefix; 48 random bits make a clash with a leftover practically
// impossible, and the loop takes the next name when one happens all the same.
fs::path CreateStagingDirectory(const fs::path& installDir) {
  std::random_device seed;
  std::mt19937_64 random(seed());
  std::error_code error;
  for (;;) {
    char suffix[13];
    std::snprintf(suffix, sizeof suffix, "%012llx",
                  static_cast<unsigned long long>(random() & 0xffffffffffffULL));
    const fs::path dir = installDir / (std::string(StagedPatch::kStagingPrefix) + suffix);
    if (fs::create_directory(dir, error)) return dir;
    if (error && error != std::errc::file_exists) Fail("cannot create", dir, error);
  }
}

// A directory's entries, all read before any of them moves.
std::vector<fs::directory_entry> Entries(const fs::path& dir) {
  std::vector<fs::directory_entry> entries;
  std::error_code error;
  for (fs::directory_iterator entry(dir, error), end; !error && entry != end;
       entry.increment(error)) {
    entries.push_back(*entry);
  }
  if (error) Fail("cannot read", dir, error);
  return entries;
}

}  // namespace

StagedPatch::StagedPatch(fs::path installDir)
    : m_installDir(std::move(installDir)), m_staging(CreateStagingDirectory(m_installDir)) {}

StagedPatch::~StagedPatch() {
  std::error_code ignored;
  fs::remove_all(m_staging, ignored);
}

void StagedPatch::Install() {
  PackagePath paths(m_installDir);
  Added added;
  try {
    InstallDirectory(m_staging, "", paths, added);
  } catch (...) {
    TakeBack(added);
    throw;
  }
}

// name is the staged directory's in package form ("art\"), to resolve its entries against the
// installation. An extraction makes no symbolic links, and none is followed here.
void StagedPatch::InstallDirectory(const fs::path& staged, const std::string& name,
                                   PackagePath& paths, Added& added) {
  for (const fs::directory_entry& entry : Entries(staged)) {
    const std::string entryName = name + entry.path().filename().string();
    const fs::path target = paths.Resolve({entryName});
    std::error_code error;
    if (!entry.is_directory()) {
      MoveFile(entry.path(), target, added);
    } else if (!fs::exists(fs::symlink_status(target, error))) {
      MoveTree(entry.path(), target, added);
    } else {
      MakeDirectory(target, added);
      InstallDirectory(entry.path(), entryName + packed_tree::kSeparator, paths, added);
    }
    paths.Added(target);
  }
}

void StagedPatch::MoveTree(const fs::path& staged, const fs::path& target, Added& added) {
  std::error_code error;
  fs::rename(staged, target, error);
  if (error) Fail("cannot install", target, error);
  added.trees.push_back(target);
}

void StagedPatch::MoveFile(const fs::path& staged, const fs::path& target, Added& added) {
  std::error_code error;
  const fs::file_status existing = fs::symlink_status(target, error);
  if (fs::is_regular_file(existing)) {
    fs::permissions(staged, existing.permissions(), fs::perm_options::replace, error);
  }
  fs::rename(staged, target, error);
  if (error) Fail("cannot install", target, error);
  if (!fs::exists(existing)) added.files.push_back(target);
}

// An existing directory is kept; an existing file in the way fails the file below it.
void StagedPatch::MakeDirectory(const fs::path& target, Added& added) {
  std::error_code error;
  if (fs::create_directory(target, error)) {
    added.directories.push_back(target);
  } else if (error && error != std::errc::file_exists) {
    Fail("cannot create", target, error);
  }
}

void StagedPatch::TakeBack(const Added& added) {
  std::error_code ignored;
  for (auto file = added.files.rbegin(); file != added.files.rend(); ++file) {
    fs::remove(*file, ignored);
  }
  for (const fs::path& tree : added.trees) fs::remove_all(tree, ignored);
  for (auto dir = added.directories.rbegin(); dir != added.directories.rend(); ++dir) {
    fs::remove(*dir, ignored);
  }
}

}  // namespace vrh
