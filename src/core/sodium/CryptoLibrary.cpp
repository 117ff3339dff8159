/*
 * Thin wrappers over libsodium's detached signing and verifying. Each call starts the library
 * first, and the static_asserts tie the project's key and signature sizes to libsodium's, so spans
 * of those sizes can be passed as raw pointers.
 */
#include "core/CryptoLibrary.h"

#include <sodium.h>

#include "core/Signature.h"

namespace vrh {

static_assert(kPublicKeySize == crypto_sign_PUBLICKEYBYTES);
static_assert(kSignatureValueSize == crypto_sign_BYTES);
static_assert(kSecretKeySize == crypto_sign_SECRETKEYBYTES);

void StartCryptoLibrary() {
  // sodium_init runs once, on the first call, as a function-local static. A failure is remembered,
  // so every later call throws as well.
  static const bool ready = sodium_init() >= 0;
  if (!ready) throw SignatureError("signature: the cryptography library cannot start");
}

void WipeSecret(std::span<uint8_t> bytes) {
  sodium_memzero(bytes.data(), bytes.size());
}

void GenerateSigningKey(std::span<uint8_t> secretKey) {
  StartCryptoLibrary();
  // Only the secret key is returned, because libsodium's secret key also contains the public key;
  // this copy is dropped.
  uint8_t publicKey[crypto_sign_PUBLICKEYBYTES];
  crypto_sign_keypair(publicKey, secretKey.data());
}

void SignMessage(std::span<uint8_t> signature, std::span<const uint8_t> message,
                 std::span<const uint8_t> secretKey) {
  StartCryptoLibrary();
  crypto_sign_detached(signature.data(), nullptr, message.data(), message.size(),
                       secretKey.data());
}

bool VerifyMessage(std::span<const uint8_t> signature, std::span<const uint8_t> message,
                   std::span<const uint8_t> publicKey) {
  StartCryptoLibrary();
  // Only a result of 0 means a valid signature; any other result gives false.
  return crypto_sign_verify_detached(signature.data(), message.data(), message.size(),
                                     publicKey.data()) == 0;
}

}  // namespace vrh
