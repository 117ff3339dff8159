/*
 * Starts libsodium once per process, throwing SignatureError when it cannot, and wipes secret
 * bytes with its zeroing call.
 */
#include "core/CryptoLibrary.h"

#include <sodium.h>

#include "core/Signature.h"

namespace vrh {

void StartCryptoLibrary() {
  // The static is set on the first call only, so a failed start is never retried and every later
  // call throws as well.
  static const bool ready = sodium_init() >= 0;
  if (!ready) throw SignatureError("signature: the cryptography library cannot start");
}

void WipeSecret(std::span<uint8_t> bytes) {
  sodium_memzero(bytes.data(), bytes.size());
}

}  // namespace vrh
