#include "tools/PackageCommands.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

#include "core/CDirectory.h"
#include "core/CStream.h"
#include "core/FileHandle.h"
#include "core/PackedTree.h"
#include "core/TreePacker.h"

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

CStream LoadPackage(const fs::path& file) {
  CStream package = CStream::LoadFromFile(file);
  package.Unscramble();
  return package;
}

void Pack(const fs::path& source, const std::string& root, const fs::path& output) {
  CStream package;
  TreePacker(package).Pack(source, NormaliseRoot(root));
  const size_t plainSize = package.Size();
  package.Scramble();
  WriteFileAtomically(output, package.Bytes());
  std::cout << "packed " << source.string() << " into " << output.string() << " (root '"
            << NormaliseRoot(root) << "', " << plainSize << " bytes unpacked, " << package.Size()
            << " bytes scrambled)\n";
}

void Unpack(const fs::path& file, const fs::path& destination) {
  CStream package = LoadPackage(file);
  fs::create_directories(destination);
  const std::string root = CDirectory().ExtractPackage(package, destination);
  std::cout << "unpacked " << file.string() << " into " << destination.string() << " (root '"
            << root << "')\n";
}

void List(const fs::path& file) {
  CStream package = LoadPackage(file);
  std::string root;
  package.ReadString(root);
  std::cout << "root '" << root << "'\n";
  size_t directories = 0;
  size_t files = 0;
  size_t bytes = 0;
  packed_tree::Walk(
      package,
      [&](const std::string& name) {
        ++directories;
        const std::string path = root + name;
        std::printf("%-5s %12s  %s\n", "dir", "", path.empty() ? "(root)" : path.c_str());
      },
      [&](const packed_tree::FileHeader& header, bool) {
        ++files;
        bytes += header.size;
        std::printf("%-5s %12zu  %s%s%s\n", "file", header.size, root.c_str(),
                    header.directory.c_str(), header.name.c_str());
        package.Skip(header.size);
        return packed_tree::AfterFile::kNextFile;
      });
  std::cout << directories << " directories, " << files << " files, " << bytes << " bytes\n";
  if (package.Position() != package.Size()) {
    std::cout << (package.Size() - package.Position()) << " bytes after the tree are ignored\n";
  }
}

}  // namespace

void AddPackageCommands(CLI::App& app) {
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
  pack->callback([=] { Pack(*source, *root, *output); });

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
