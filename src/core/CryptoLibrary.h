#pragma once

#include <cstdint>
#include <span>

// The cryptography library behind signatures and their digests, as the code around it needs it
// beyond the primitives themselves.
namespace vrh {

// Starts the library on first use (it picks its fastest code then); every entry point of
// signatures and digests calls this first. SignatureError (core/Signature.h) when it cannot
// start.
void StartCryptoLibrary();

// Overwrites secret bytes with zeros in a way the compiler does not leave out.
void WipeSecret(std::span<uint8_t> bytes);

}  // namespace vrh
