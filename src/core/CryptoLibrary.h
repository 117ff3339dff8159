#pragma once

#include <cstdint>
#include <span>

// The cryptography library behind signatures and their digests: the Ed25519 operations that
// core/Signature.cpp builds on, and what the code around them needs beyond the primitives.
// libsodium's half lies in sodium/ (Linux), libgcrypt's in gcrypt/ (the Windows build); both
// compute the same standard primitives (RFC 8032 Ed25519, RFC 7693 BLAKE2b), so a signature
// made by either verifies with the other. Blake2b.cpp lies in each half too.
//
// Sizes as core/Signature.h has them: public key 32 bytes, signature 64, secret key 64 (the
// seed, then the public key); callers pass spans of exactly those sizes.
namespace vrh {

// Starts the library on first use (it picks its fastest code then); every entry point of
// signatures and digests calls this first. SignatureError (core/Signature.h) when it cannot
// start.
void StartCryptoLibrary();

// Overwrites secret bytes with zeros in a way the compiler does not leave out.
void WipeSecret(std::span<uint8_t> bytes);

// A new Ed25519 key pair from the system's random source, as a 64-byte secret key.
void GenerateSigningKey(std::span<uint8_t> secretKey);

// The detached Ed25519 signature of message by the 64-byte secret key, into signature.
void SignMessage(std::span<uint8_t> signature, std::span<const uint8_t> message,
                 std::span<const uint8_t> secretKey);

// Whether signature is publicKey's Ed25519 signature of message.
bool VerifyMessage(std::span<const uint8_t> signature, std::span<const uint8_t> message,
                   std::span<const uint8_t> publicKey);

}  // namespace vrh
