#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/Blake2b.h"

// Detached signatures of published files (packages, the launcher, the published game-server
// address), made with an operator's Ed25519 key and checked against the public keys an
// installation trusts.
//
// A file NAME is published with its signature NAME + ".sig". Every signature file starts with
// kSignatureSize bytes:
//   offset  size  field
//   0       4     magic "VRHS"
//   4       1     format version: kSignatureVersion (this file) or kBlockSignatureVersion
//                 (core/BlockSignature.h, which vrhtool makes)
//   5       32    the signer's Ed25519 public key
//   37      64    the detached Ed25519 signature (RFC 8032) of the signed message
//
// Every signed message starts with "VRHS", the version byte, the published name's length
// (4 bytes, least significant first) and the published name with ASCII letters lower-cased.
// The name binds the bytes to the one file they were published as: a signed data patch served
// as another version, or as client code, or under any other name, does not verify. Names are
// lower-cased because the deployment's names ignore letter case.
//
// Format version 2 (SignedMessage), still checked for repositories signed before format 3: the
// file is those kSignatureSize bytes alone, and the message goes on with the 64-byte BLAKE2b
// digest of the file's bytes (no key, core/Blake2b.h). It vouches for the file
// only once the whole file has been hashed. BLAKE2b rather than the SHA-512 of Ed25519's
// pre-hashed variant (format version 1): it hashes four times as fast here, which a launcher
// checking a release of hundreds of megabytes feels.
//
// A public key's text form is its 32 bytes in base64 (RFC 4648's alphabet with its padding),
// one line of 44 characters.
//
// The sizes below are the primitives' own; the implementation checks them against the
// cryptography library it is built with.
namespace vrh {

inline constexpr std::string_view kSignatureSuffix = ".sig";
inline constexpr std::string_view kSignatureMagic = "VRHS";
inline constexpr uint8_t kSignatureVersion = 2;
inline constexpr uint8_t kBlockSignatureVersion = 3;
// An Ed25519 public key, a signature of a message, a secret key (its 32-byte seed, then the
// public key).
inline constexpr size_t kPublicKeySize = 32;
inline constexpr size_t kSignatureValueSize = 64;
inline constexpr size_t kSecretKeySize = 64;
inline constexpr size_t kSignatureSize =
    kSignatureMagic.size() + 1 + kPublicKeySize + kSignatureValueSize;

// An operator's secret key file, written by `vrhtool keygen` with mode 0600:
//   offset  size  field
//   0       4     magic "VRHK"
//   4       1     format version, kSecretKeyFileVersion
//   5       64    the Ed25519 secret key (its seed, then the public key)
inline constexpr std::string_view kSecretKeyFileMagic = "VRHK";
inline constexpr uint8_t kSecretKeyFileVersion = 1;
inline constexpr size_t kSecretKeyFileSize =
    kSecretKeyFileMagic.size() + 1 + kSecretKeySize;

// True when the file starts as a secret key file does, whatever its format version or size, so
// that a key is never published or served by mistake; false for a file that cannot be read.
bool IsSecretKeyFile(const std::filesystem::path& path);
// The same for a file's first bytes, read by the caller (at least kSecretKeyFileMagic.size()).
bool StartsAsSecretKey(std::string_view head);

// A signature is missing, malformed, made by a key not trusted, or does not match the file.
// The message starts with "signature".
class SignatureError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct PublicKey {
  std::array<uint8_t, kPublicKeySize> bytes{};

  bool operator==(const PublicKey&) const = default;

  // The one-line text form.
  std::string ToText() const;
  // SignatureError when text is not the text form of a key.
  static PublicKey FromText(std::string_view text);
};

// Keys separated by blanks or commas (a deployment lists the current key and, while it rotates,
// the next); no keys for a blank text. SignatureError names the item that is not a key.
std::vector<PublicKey> ParsePublicKeys(std::string_view text);

// An operator's secret key (its seed, then the public key); wiped when destroyed.
class SecretKey {
 public:
  SecretKey() = default;
  explicit SecretKey(std::span<const uint8_t, kSecretKeySize> bytes);
  ~SecretKey();
  // The moved-from key is wiped.
  SecretKey(SecretKey&& other) noexcept;
  SecretKey& operator=(SecretKey&&) = delete;

  // A new key pair from the system's random source.
  static SecretKey Generate();

  PublicKey Public() const;
  std::span<const uint8_t, kSecretKeySize> Bytes() const { return m_bytes; }

 private:
  std::array<uint8_t, kSecretKeySize> m_bytes{};
};

// The fixed part of a signature file, read. SignatureError naming the file when it is shorter
// than kSignatureSize or does not start with the magic.
struct SignatureHead {
  uint8_t version = 0;
  PublicKey signer;
  std::span<const uint8_t> value;  // the Ed25519 signature
  std::span<const uint8_t> rest;   // what follows the fixed part

  static SignatureHead Read(std::span<const uint8_t> signatureFile, std::string_view name);
  // SignatureError unless the signer is one of trusted.
  void CheckSigner(std::span<const PublicKey> trusted, std::string_view name) const;
  // SignatureError unless value is the signer's signature of message.
  void CheckValue(std::span<const uint8_t> message, std::string_view name) const;
};

// The start of a signed message: magic, format version, the name's length, the name lower-cased.
std::vector<uint8_t> SignedMessageStart(uint8_t version, std::string_view publishedName);

// A signature file of the format version by key: its fixed part signing message, then rest.
std::vector<uint8_t> MakeSignatureFile(uint8_t version, const SecretKey& key,
                                       std::span<const uint8_t> message,
                                       std::span<const uint8_t> rest = {});

// The format version of a signature file; SignatureError as SignatureHead::Read.
uint8_t SignatureVersion(std::span<const uint8_t> signatureFile, std::string_view name);

// The signed message (format version 2) of one published file, fed with the file's bytes in order, then ended by
// Sign or Verify (once).
class SignedMessage {
 public:
  explicit SignedMessage(std::string_view publishedName);
  SignedMessage(const SignedMessage&) = delete;
  SignedMessage& operator=(const SignedMessage&) = delete;

  void Update(std::span<const uint8_t> bytes);

  // The signature file's bytes.
  std::vector<uint8_t> Sign(const SecretKey& key);
  // SignatureError unless signatureFile is a signature of this message by one of trusted.
  void Verify(std::span<const uint8_t> signatureFile, std::span<const PublicKey> trusted);

 private:
  // The message as signed: its head, then the file's digest.
  std::vector<uint8_t> Finish();

  std::string m_name;
  std::vector<uint8_t> m_head;
  Blake2b m_digest;
};

}  // namespace vrh
