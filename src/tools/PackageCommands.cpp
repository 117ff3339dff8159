#include "tools/PackageCommands.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>

#include "core/CDirectory.h"
#include "core/Errors.h"
#include "core/FileNames.h"
#include "core/FileSource.h"
#include "core/MaxBodyBytes.h"
#include "core/PackedTree.h"
#include "core/PendingFile.h"
#include "core/ProgramPaths.h"
#include "core/ReadAhead.h"
#include "core/ScramblingWriter.h"
#include "core/StagedPatch.h"
#include "core/TreePacker.h"
#include "core/UnscramblingSource.h"

namespace vrh::tools {
namespace {

namespace fs = std::filesystem;

// Operators may type the root with '/' and without the final separator: "client" and
// "client/" both mean "client\".
std::string NormaliseRoot(std::string root) {
  std::ranges::replace(root, '/', packed_tree::kSeparator);
  if (!root.empty() && root.back() != packed_tree::kSeparator) root += packed_tree::kSeparator;
  return root;
}

// Reads a package file's plain bytes as they are needed: memory stays flat whatever its size.
class PackageReader {
 public:
  explicit PackageReader(const fs::path& file)
      : m_file(file), m_plain(m_file, m_file.Size()), m_ahead(m_plain) {}
  // Read and unscrambled ahead on a thread of its own.
  ByteSource& Plain() { return m_ahead; }

 private:
  FileSource m_file;
  UnscramblingSource m_plain;
  ReadAhead m_ahead;
};

// The package is written while the tree is read, so it must not land in that tree.
void CheckOutsideSource(const fs::path& source, const fs::path& output) {
  const fs::path tree = fs::weakly_canonical(source);
  const fs::path target = fs::weakly_canonical(output).parent_path();
  const auto [treeEnd, targetAt] = std::ranges::mismatch(tree, target);
  if (treeEnd == tree.end()) {
    throw PackError("cannot pack " + source.string() + ": the output " + output.string() +
                    " would be inside it");
  }
}

// Client code unpacks into the directory of its start-up class, MainClass.StartUp; with the
// empty root every launcher refuses it (and fetches it again on every start).
void CheckClientCodeRoot(const std::string& root, const fs::path& output) {
  const std::string name = ToLowerAscii(output.filename().string());
  if (root.empty() && name.starts_with(ClientCodePackage(ProgramPaths::kDefaultShortName)) &&
      name.ends_with(".ecd")) {
    throw PackError(output.filename().string() +
                    " is client code: give the directory of its start-up class, "
                    "--root 'MainClass\\'");
  }
}

void WarnAboveTheBodyLimit(int64_t size, const fs::path& output) {
  if (size > kDefaultMaxBodyBytes) {
    std::cerr << "warning: " << output.string() << " is " << size << " bytes, more than the "
              << kDefaultMaxBodyBytes << " bytes (MAX_BODY_BYTES) launchers accept by default\n";
  }
}

// The package is scrambled and written as the tree is walked, and replaces output only once
// complete; then sign, when given, signs it.
void Pack(const fs::path& source, const std::string& root, const fs::path& output,
          const PackageSigner& sign) {
  CheckClientCodeRoot(root, output);
  CheckOutsideSource(source, output);
  PendingFile file(output);
  ScramblingWriter package(file.get());
  TreePacker packer(package);
  packer.Pack(source, NormaliseRoot(root));
  for (const std::string& warning : packer.Warnings()) std::cerr << "warning: " << warning << "\n";
  package.Finish();
  file.Commit();
  WarnAboveTheBodyLimit(static_cast<int64_t>(package.ScrambledSize()), output);
  std::cout << "packed " << source.string() << " into " << output.string() << " (root '"
            << NormaliseRoot(root) << "', " << package.PlainSize() << " bytes unpacked, "
            << package.ScrambledSize() << " bytes scrambled)\n";
  if (sign) sign(output);
}

void Unpack(const fs::path& file, const fs::path& destination) {
  PackageReader package(file);
  fs::create_directories(destination);
  StagedPatch staged(destination);
  const std::string root = CDirectory().ExtractPackage(package.Plain(), staged);
  staged.Install();
  std::cout << "unpacked " << file.string() << " into " << destination.string() << " (root '"
            << root << "')\n";
}

// Reads what is left of source; returns its size.
size_t SkipRest(ByteSource& source) {
  size_t skipped = 0;
  for (auto view = source.Peek(); !view.empty(); view = source.Peek()) {
    skipped += view.size();
    source.Consume(view.size());
  }
  return skipped;
}

void List(const fs::path& packageFile) {
  PackageReader reader(packageFile);
  ByteSource& package = reader.Plain();
  std::string root;
  package.ReadString(root);
  std::cout << "root '" << EscapeControls(root) << "'\n";
  size_t directories = 0;
  size_t files = 0;
  size_t bytes = 0;
  packed_tree::Walk(
      package,
      [&](const std::string& name) {
        ++directories;
        const std::string path = EscapeControls(root + name);
        std::printf("%-5s %12s  %s\n", "dir", "", path.empty() ? "(root)" : path.c_str());
      },
      [&](const packed_tree::FileHeader& header, bool) {
        ++files;
        bytes += header.size;
        std::printf("%-5s %12zu  %s\n", "file", header.size,
                    EscapeControls(root + header.directory + header.name).c_str());
        package.Skip(header.size);
        return packed_tree::AfterFile::kNextFile;
      });
  std::cout << directories << " directories, " << files << " files, " << bytes << " bytes\n";
  if (const size_t after = SkipRest(package); after > 0) {
    std::cout << after << " bytes after the tree are ignored\n";
  }
}

}  // namespace

void AddPackageCommands(CLI::App& app, const PackageSignerFactory& makeSigner) {
  // The options live as long as the App that parses them.
  auto source = std::make_shared<std::string>();
  auto root = std::make_shared<std::string>();
  auto output = std::make_shared<std::string>();
  CLI::App* pack = app.add_subcommand("pack", "Pack a directory tree into a scrambled package.");
  pack->add_option("SRC_DIR", *source, "Directory whose contents are packed")
      ->required()
      ->check(CLI::ExistingDirectory);
  pack->add_option("--root", *root,
                   "Directory the package unpacks into, relative to the installation, e.g. "
                   "'client\\'; empty (the default) unpacks into the installation itself");
  pack->add_option("-o,--output", *output, "Package file to write")->required();
  auto keyFile = std::make_shared<std::string>();
  if (makeSigner) {
    pack->add_option("--sign", *keyFile,
                     "Secret key file (see keygen): also write the package's signature, "
                     "OUTPUT.sig");
  }
  // The signer reads its key first, so a bad key file stops the command before anything is
  // written.
  pack->callback([=] {
    Pack(*source, *root, *output, keyFile->empty() ? PackageSigner() : makeSigner(*keyFile));
  });

  auto package = std::make_shared<std::string>();
  auto destination = std::make_shared<std::string>(".");
  CLI::App* unpack = app.add_subcommand("unpack", "Unpack a package below a directory.");
  unpack->add_option("FILE", *package, "Package file")->required()->check(CLI::ExistingFile);
  unpack->add_option("-C,--directory", *destination,
                     "Directory to unpack into (created when missing; default: current)");
  unpack->callback([=] { Unpack(*package, *destination); });

  CLI::App* list = app.add_subcommand("list", "List a package's root, directories and files.");
  list->add_option("FILE", *package, "Package file")->required()->check(CLI::ExistingFile);
  list->callback([=] { List(*package); });
}

}  // namespace vrh::tools
