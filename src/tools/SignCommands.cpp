#include "tools/SignCommands.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "core/BlockSignature.h"
#include "core/CryptoLibrary.h"
#include "core/FileHandle.h"
#include "core/Signature.h"
#include "platform/PrivateFile.h"

namespace vrh::tools {
namespace {

namespace fs = std::filesystem;

fs::path SignatureFile(const fs::path& file) {
  return file.string() + std::string(kSignatureSuffix);
}

// Feeds the file's bytes to message (anything with Update), in pieces.
template <typename Message>
void Feed(Message& message, const fs::path& file) {
  UniqueFile in = OpenFile(file, "rb");
  if (!in) throw std::system_error(errno, std::generic_category(), "cannot open " + file.string());
  std::vector<uint8_t> piece(size_t{64} * 1024);
  size_t got = 0;
  while ((got = std::fread(piece.data(), 1, piece.size(), in.get())) > 0) {
    message.Update(std::span(piece.data(), got));
  }
  if (std::ferror(in.get())) throw std::runtime_error("cannot read " + file.string());
}

void KeyGen(const fs::path& keyFile) {
  const SecretKey key = SecretKey::Generate();
  std::vector<uint8_t> bytes(kSecretKeyFileMagic.begin(), kSecretKeyFileMagic.end());
  bytes.push_back(kSecretKeyFileVersion);
  bytes.insert(bytes.end(), key.Bytes().begin(), key.Bytes().end());
  try {
    WritePrivateFile(keyFile, bytes);
  } catch (const std::system_error& error) {
    WipeSecret(bytes);
    if (error.code() == std::errc::file_exists) {
      throw std::runtime_error(keyFile.string() + " exists already; keygen never replaces a key");
    }
    throw;
  }
  WipeSecret(bytes);
  std::cerr << "secret key written to " << keyFile.string()
            << " (keep it off the servers); the public key for PUBLIC_KEY:\n";
  std::cout << key.Public().ToText() << "\n";
}

void Sign(const fs::path& keyFile, const std::vector<std::string>& files) {
  const SecretKey key = LoadSecretKey(keyFile);
  for (const std::string& file : files) {
    SignFile(key, file);
    std::cout << "signed " << file << " as " << fs::path(file).filename().string() << " into "
              << SignatureFile(file).string() << "\n";
  }
}

// Checks a file against its signature of either format version.
void VerifyFile(const fs::path& file, std::span<const uint8_t> signature,
                std::span<const PublicKey> trusted) {
  const std::string name = file.filename().string();
  if (SignatureVersion(signature, name) == kBlockSignatureVersion) {
    const SignedBlocks blocks = SignedBlocks::Verify(signature, name, trusted);
    BlockChecker checker(blocks, nullptr);
    Feed(checker, file);
    checker.Finish();
    return;
  }
  SignedMessage message(name);
  Feed(message, file);
  message.Verify(signature, trusted);
}

// Every file is checked; a failure is reported and the command fails at the end.
void Verify(const std::vector<std::string>& keyTexts, const std::vector<std::string>& files) {
  std::vector<PublicKey> trusted;
  for (const std::string& text : keyTexts) {
    const std::vector<PublicKey> keys = ParsePublicKeys(text);
    trusted.insert(trusted.end(), keys.begin(), keys.end());
  }
  size_t failed = 0;
  for (const std::string& file : files) {
    try {
      std::vector<uint8_t> signature;
      try {
        signature = ReadWholeFile(SignatureFile(file));
      } catch (const std::system_error& error) {
        throw SignatureError("signature of " + file + " missing: " + error.what());
      }
      VerifyFile(file, signature, trusted);
      std::cout << file << ": good signature\n";
    } catch (const std::exception& error) {
      ++failed;
      std::cout << file << ": " << error.what() << "\n";
    }
  }
  if (failed > 0) {
    throw std::runtime_error(std::to_string(failed) + " of " + std::to_string(files.size()) +
                             " files failed the signature check");
  }
}

}  // namespace

SecretKey LoadSecretKey(const fs::path& keyFile) {
  std::vector<uint8_t> bytes;
  try {
    bytes = ReadWholeFile(keyFile);
  } catch (const std::system_error& error) {
    throw std::runtime_error("cannot read the secret key file: " + std::string(error.what()));
  }
  const bool valid = bytes.size() == kSecretKeyFileSize &&
                     std::equal(kSecretKeyFileMagic.begin(), kSecretKeyFileMagic.end(), bytes.begin()) &&
                     bytes[kSecretKeyFileMagic.size()] == kSecretKeyFileVersion;
  if (!valid) {
    WipeSecret(bytes);
    throw std::runtime_error(keyFile.string() + " is not a secret key file made by keygen");
  }
  SecretKey key(std::span<const uint8_t, kSecretKeySize>(
      bytes.data() + kSecretKeyFileMagic.size() + 1, kSecretKeySize));
  WipeSecret(bytes);
  return key;
}

void SignFile(const SecretKey& key, const fs::path& file) {
  BlockSigner message(file.filename().string());
  Feed(message, file);
  WriteFileAtomically(SignatureFile(file), message.Sign(key));
}

PackageSigner MakePackageSigner(const std::string& keyFile) {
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
  sign->add_option("PATH", *files, "Files to sign, named as they are published")
      ->required()
      ->check(CLI::ExistingFile);
  sign->callback([=] { Sign(*keyFile, *files); });

  auto keys = std::make_shared<std::vector<std::string>>();
  CLI::App* verify = app.add_subcommand(
      "verify", "Check each PATH against PATH.sig as the launcher does; fails if any does not.");
  verify
      ->add_option("--public-key", *keys,
                   "A trusted public key as keygen printed it (repeat, or separate by commas)")
      ->required()
      ->allow_extra_args(false);
  verify->add_option("PATH", *files, "Files to check")->required()->check(CLI::ExistingFile);
  verify->callback([=] { Verify(*keys, *files); });
}

}  // namespace vrh::tools
