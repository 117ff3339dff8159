#pragma once

#include <filesystem>
#include <string>

#include "tools/PackageCommands.h"

namespace CLI {
class App;
}

namespace vrh {
class SecretKey;
}

namespace vrh::tools {

// Adds the subcommands that make signatures of published files: keygen, sign.
void AddSignCommands(CLI::App& app);

// The secret key in an operator's key file. std::runtime_error with a message naming the file
// when it cannot be read or is no key file (its format: core/Signature.h).
SecretKey LoadSecretKey(const std::filesystem::path& keyFile);

// Writes the block signature (core/BlockSignature.h) of file beside it as file + ".sig", for
// the name file has.
void SignFile(const SecretKey& key, const std::filesystem::path& file);

// A signer for pack --sign: loads the key now, and signs each package as SignFile does.
PackageSigner MakePackageSigner(const std::string& keyFile);

}  // namespace vrh::tools
