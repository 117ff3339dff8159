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
//   37      64    Ed25519 signature (libsodium's crypto_sign_detached) of the signed message
//
// Signed message of format version 2:
//   "VRHS", the version byte, the published name's length (4 bytes, least significant first),
//   the published name with ASCII letters lower-cased, then the 64-byte BLAKE2b digest of the
//   file's bytes (libsodium's crypto_generichash, no key).
// The name binds the bytes to the one file they were published as: a signed data patch served
// as another version, or as client code, or under any other name, does not verify. Names are
// lower-cased because the deployment's names ignore letter case. The file is hashed as it
// streams, so signing and checking keep memory flat in the file's size. BLAKE2b rather than the
// SHA-512 of Ed25519's pre-hashed variant (format version 1): it hashes four times as fast here,
// which a launcher checking a release of hundreds of megabytes feels.
//
// A public key's text form is its 32 bytes in base64 (libsodium's original variant), one line
// of 44 characters.
namespace vrh {

inline constexpr std::string_view kSignatureSuffix = ".sig";
inline constexpr std::string_view kSignatureMagic = "VRHS";
inline constexpr uint8_t kSignatureVersion = 2;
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
  // The message as signed: its head, then the file's digest.
  std::vector<uint8_t> Finish();

  std::string m_name;
  std::vector<uint8_t> m_head;
  crypto_generichash_state m_digest{};
};

}  // namespace vrh
