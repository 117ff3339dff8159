/*
 * Wraps a libgcrypt BLAKE2b-512 digest behind State, whose destructor closes the handle.
 * Incremental hashing is Update calls followed by Finish, while Of hashes one buffer in a single
 * call; the constructor and Of start the library first.
 */
#include "core/Blake2b.h"

#include <gcrypt.h>

#include <algorithm>
#include <string>

#include "core/CryptoLibrary.h"
#include "core/Signature.h"

namespace vrh {

struct Blake2b::State {
  gcry_md_hd_t digest = nullptr;

  ~State() { gcry_md_close(digest); }
};

Blake2b::Blake2b() : m_state(std::make_unique<State>()) {
  StartCryptoLibrary();
  if (const gcry_error_t error = gcry_md_open(&m_state->digest, GCRY_MD_BLAKE2B_512, 0);
      error != 0) {
    throw SignatureError(std::string("signature: no BLAKE2b-512 digest: ") + gcry_strerror(error));
  }
}

Blake2b::~Blake2b() = default;

void Blake2b::Update(std::span<const uint8_t> bytes) {
  gcry_md_write(m_state->digest, bytes.data(), bytes.size());
}

Blake2b::Digest Blake2b::Finish() {
  Digest digest{};
  // gcry_md_read finalises the digest and returns its bytes; the reset afterwards lets the same
  // object hash a new message from scratch.
  std::copy_n(gcry_md_read(m_state->digest, GCRY_MD_BLAKE2B_512), digest.size(), digest.begin());
  gcry_md_reset(m_state->digest);
  return digest;
}

Blake2b::Digest Blake2b::Of(std::span<const uint8_t> bytes) {
  StartCryptoLibrary();
  Digest digest{};
  gcry_md_hash_buffer(GCRY_MD_BLAKE2B_512, digest.data(), bytes.data(), bytes.size());
  return digest;
}

}  // namespace vrh
