#pragma once

#include <sodium.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// Detached signatures of published files (packages, the launcher, the published game-server
// address), made with an operator's Ed25519 key and checked against the public keys an
// installation trusts.
//
// A file NAME is published with its signature NAME + ".sig", a file of kSignatureSize bytes:
//   offset  size  field
//   0       4     magic "VRHS"
//   4       1     format version, kSignatureVersion
//   5       32    the signer's Ed25519 public key
//   37      64    Ed25519ph signature (libsodium's crypto_sign_init/update/final) of the
//                 signed message below
//
// Signed message of format version 1:
//   "VRHS", the version byte, the published name's length (4 bytes, least significant first),
//   the published name with ASCII letters lower-cased, then the file's bytes.
// The name binds the bytes to the one file they were published as: a signed data patch served
// as another version, or as client code, or under any other name, does not verify. Names are
// lower-cased because the deployment's names ignore letter case. The message is hashed as it
// streams, so signing and checking keep memory flat in the file's size.
//
// A public key's text form is its 32 bytes in base64 (libsodium's original variant), one line
// of 44 characters.
namespace vrh {

inline constexpr std::string_view kSignatureSuffix = ".sig";
inline constexpr std::string_view kSignatureMagic = "VRHS";
inline constexpr uint8_t kSignatureVersion = 1;
inline constexpr size_t kPublicKeySize = crypto_sign_PUBLICKEYBYTES;
inline constexpr size_t kSignatureSize =
    kSignatureMagic.size() + 1 + kPublicKeySize + crypto_sign_BYTES;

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

// An operator's secret key (libsodium's 64-byte form, which holds the public key too); wiped
// when destroyed.
class SecretKey {
 public:
  SecretKey() = default;
  explicit SecretKey(std::span<const uint8_t, crypto_sign_SECRETKEYBYTES> bytes);
  ~SecretKey();
  // The moved-from key is wiped.
  SecretKey(SecretKey&& other) noexcept;
  SecretKey& operator=(SecretKey&&) = delete;

  // A new key pair from the system's random source.
  static SecretKey Generate();

  PublicKey Public() const;
  std::span<const uint8_t, crypto_sign_SECRETKEYBYTES> Bytes() const { return m_bytes; }

 private:
  std::array<uint8_t, crypto_sign_SECRETKEYBYTES> m_bytes{};
};

// The signed message of one published file, fed with the file's bytes in order, then ended by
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
  std::string m_name;
  crypto_sign_state m_state{};
};

}  // namespace vrh
