/*
 * Adds the verify subcommand, which checks published files as the launcher does. Keys from every
 * --public-key text are gathered into one trusted list. For each PATH, PATH.sig is read and
 * VerifyFile picks the check by the signature's version. Block signatures are verified first and
 * the file is then streamed through a BlockChecker; other signatures are checked over a message
 * fed the whole file. Each failure is printed and counted, and a single runtime_error at the end
 * makes the command fail.
 */
#include "tools/VerifyCommand.h"

#include <CLI/CLI.hpp>

#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "core/BlockSignature.h"
#include "core/FileHandle.h"
#include "core/Signature.h"
#include "tools/SignatureFiles.h"

namespace vrh::tools {
namespace {

namespace fs = std::filesystem;

// Checks a file against its signature of either format version.
void VerifyFile(const fs::path& file, std::span<const uint8_t> signature,
                std::span<const PublicKey> trusted) {
  const std::string name = file.filename().string();
  // The version is read with the file's name, since signatures are bound to the name the file is
  // published as.
  if (SignatureVersion(signature, name) == kBlockSignatureVersion) {
    // The signed block list is verified against the trusted keys before any byte of the file is
    // read.
    const SignedBlocks blocks = SignedBlocks::Verify(signature, name, trusted);
    BlockChecker checker(blocks, nullptr);
    FeedFile(checker, file);
    checker.Finish();
    return;
  }
  SignedMessage message(name);
  FeedFile(message, file);
  message.Verify(signature, trusted);
}

// Every file is checked; a failure is reported and the command fails at the end.
void Verify(const std::vector<std::string>& keyTexts, const std::vector<std::string>& files) {
  std::vector<PublicKey> trusted;
  for (const std::string& text : keyTexts) {
    // One option text may hold several keys, so each parsed list is appended to the trusted list.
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
        // A missing or unreadable .sig is reported as a SignatureError that names the file.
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
    // The summary counts failures against all files given, as in "2 of 5 files failed the
    // signature check".
    throw std::runtime_error(std::to_string(failed) + " of " + std::to_string(files.size()) +
                             " files failed the signature check");
  }
}

}  // namespace

void AddVerifyCommand(CLI::App& app) {
  // The options live as long as the App that parses them.
  auto files = std::make_shared<std::vector<std::string>>();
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
