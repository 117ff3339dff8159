#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace CLI {
class App;
}

namespace vrh::tools {

// Signs a package once it has been written.
using PackageSigner = std::function<void(const std::filesystem::path& package)>;
// Makes the signer for a secret key file; throws when the file holds no usable key.
using PackageSignerFactory = std::function<PackageSigner(const std::string& keyFile)>;

// Adds the subcommands that build and inspect packages: pack, unpack, list. With makeSigner,
// pack offers --sign KEY_FILE.
void AddPackageCommands(CLI::App& app, const PackageSignerFactory& makeSigner);

}  // namespace vrh::tools
