/*
 * Wraps libsodium's unkeyed generic hash at its full digest size. A Blake2b object hashes a
 * message in pieces through Update and Finish, while Of hashes a single buffer in one call.
 */
#include "core/Blake2b.h"

#include <sodium.h>

#include "core/CryptoLibrary.h"

namespace vrh {

static_assert(Blake2b::kDigestSize == crypto_generichash_BYTES_MAX);

struct Blake2b::State {
  crypto_generichash_state digest;
};

Blake2b::Blake2b() : m_state(std::make_unique<State>()) {
  StartCryptoLibrary();
  crypto_generichash_init(&m_state->digest, nullptr, 0, kDigestSize);
}

Blake2b::~Blake2b() = default;

void Blake2b::Update(std::span<const uint8_t> bytes) {
  crypto_generichash_update(&m_state->digest, bytes.data(), bytes.size());
}

Blake2b::Digest Blake2b::Finish() {
  Digest digest{};
  crypto_generichash_final(&m_state->digest, digest.data(), digest.size());
  // The state is restarted so that the same object can hash a new message after Finish; otherwise
  // a further Update would work on a finalized state.
  crypto_generichash_init(&m_state->digest, nullptr, 0, kDigestSize);
  return digest;
}

Blake2b::Digest Blake2b::Of(std::span<const uint8_t> bytes) {
  StartCryptoLibrary();
  Digest digest{};
  crypto_generichash(digest.data(), digest.size(), bytes.data(), bytes.size(), nullptr, 0);
  return digest;
}

}  // namespace vrh
