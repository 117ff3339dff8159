/*
 * Makes and uses the keys that sign published files. keygen writes a key file (magic bytes, one
 * version byte, then the secret key) through WritePrivateFile and prints the public key.
 * LoadSecretKey reads that file back and checks its size, magic and version before building the
 * key. SignFile feeds a file to a BlockSigner named after the file's name and writes the result to
 * PATH.sig; both the sign subcommand and the signer from MakePackageSigner go through it. Buffers
 * that hold key bytes are wiped once they have been used.
 */
#include "tools/SignCommands.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "core/BlockSignature.h"
#include "core/CryptoLibrary.h"
#include "core/FileHandle.h"
#include "core/Signature.h"
#include "platform/PrivateFile.h"
#include "tools/SignatureFiles.h"

namespace vrh::tools {
namespace {

namespace fs = std::filesystem;

// The layout written here (magic, then one version byte, then the key bytes) is the one
// LoadSecretKey checks, so the two must change together or existing key files stop loading.
void KeyGen(const fs::path& keyFile) {
  const SecretKey key = SecretKey::Generate();
  std::vector<uint8_t> bytes(kSecretKeyFileMagic.begin(), kSecretKeyFileMagic.end());
  bytes.push_back(kSecretKeyFileVersion);
  bytes.insert(bytes.end(), key.Bytes().begin(), key.Bytes().end());
  try {
    WritePrivateFile(keyFile, bytes);
  } catch (const std::system_error& error) {
    // The secret's copy is wiped before anything is rethrown. An existing file becomes a plain
    // message because keygen refuses to overwrite a key.
    WipeSecret(bytes);
    if (error.code() == std::errc::file_exists) {
      throw std::runtime_error(keyFile.string() + " exists already; keygen never replaces a key");
    }
    throw;
  }
  WipeSecret(bytes);
  // Status text goes to stderr and only the public key's text goes to stdout, so stdout alone can
  // be captured as the PUBLIC_KEY value.
  std::cerr << "secret key written to " << keyFile.string()
            << " (keep it off the servers); the public key for PUBLIC_KEY:\n";
  std::cout << key.Public().ToText() << "\n";
}

void Sign(const fs::path& keyFile, const std::vector<std::string>& files) {
  const SecretKey key = LoadSecretKey(keyFile);
  for (const std::string& file : files) {
    // SignFile binds the signature to the file's base name, which is why the name is printed: a
    // file must be signed under the name it is published as.
    SignFile(key, file);
    std::cout << "signed " << file << " as " << fs::path(file).filename().string() << " into "
              << SignatureFile(file).string() << "\n";
  }
}

}  // namespace

SecretKey LoadSecretKey(const fs::path& keyFile) {
  std::vector<uint8_t> bytes;
  try {
    // A system_error from reading becomes a runtime_error that keeps the original message.
    bytes = ReadWholeFile(keyFile);
  } catch (const std::system_error& error) {
    throw std::runtime_error("cannot read the secret key file: " + std::string(error.what()));
  }
  // The size test comes first, so the magic comparison and the version index only run on a buffer
  // of exactly the key file's size.
  const bool valid = bytes.size() == kSecretKeyFileSize &&
                     std::equal(kSecretKeyFileMagic.begin(), kSecretKeyFileMagic.end(), bytes.begin()) &&
                     bytes[kSecretKeyFileMagic.size()] == kSecretKeyFileVersion;
  if (!valid) {
    WipeSecret(bytes);
    throw std::runtime_error(keyFile.string() + " is not a secret key file made by keygen");
  }
  // The key bytes start right after the magic and the single version byte.
  SecretKey key(std::span<const uint8_t, kSecretKeySize>(
      bytes.data() + kSecretKeyFileMagic.size() + 1, kSecretKeySize));
  // The file buffer is wiped once the key has been built from it.
  WipeSecret(bytes);
  return key;
}

void SignFile(const SecretKey& key, const fs::path& file) {
  BlockSigner message(file.filename().string());
  FeedFile(message, file);
  // The signature is made only after the whole file has been fed, then written to PATH.sig.
  WriteFileAtomically(SignatureFile(file), message.Sign(key));
}

PackageSigner MakePackageSigner(const std::string& keyFile) {
  // The key is loaded once, now, so a bad key file fails before any packing starts. The lambda
  // shares ownership of the key, so every copy of the signer keeps it alive.
  auto key = std::make_shared<const SecretKey>(LoadSecretKey(keyFile));
  return [key](const fs::path& package) {
    SignFile(*key, package);
    std::cout << "signed " << package.string() << " into " << SignatureFile(package).string()
              << "\n";
  };
}

void AddSignCommands(CLI::App& app) {
  // The options live as long as the App that parses them.
  auto keyFile = std::make_shared<std::string>();
  CLI::App* keygen = app.add_subcommand(
      "keygen",
      "Make a signing key pair: the secret key goes to a new file (mode 0600), the public key, "
      "for deployment.ini's PUBLIC_KEY, is printed as one line.");
  // keygen's --output and sign's --key bind the same shared string.
  keygen->add_option("-o,--output", *keyFile, "Secret key file to create (never replaced)")
      ->required();
  keygen->callback([=] { KeyGen(*keyFile); });

  auto files = std::make_shared<std::vector<std::string>>();
  CLI::App* sign = app.add_subcommand(
      "sign",
      "Sign published files: writes PATH.sig beside each PATH, bound to its file name, its length "
      "and a digest of each 1 MiB block, so that a launcher refuses a changed file at its first "
      "changed block.");
  sign->add_option("--key", *keyFile, "Secret key file made by keygen")->required();
  // ExistingFile makes a missing path fail at parse time, before any file is signed.
  sign->add_option("PATH", *files, "Files to sign, named as they are published")
      ->required()
      ->check(CLI::ExistingFile);
  sign->callback([=] { Sign(*keyFile, *files); });
}

}  // namespace vrh::tools
