#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace vrh {

// BLAKE2b with a 64-byte digest and no key, fed in pieces: the digest that signatures vouch
// for (core/Signature.h, core/BlockSignature.h). The hashing state lies behind the object, in
// the form the cryptography library keeps it.
class Blake2b {
 public:
  static constexpr size_t kDigestSize = 64;
  using Digest = std::array<uint8_t, kDigestSize>;

  Blake2b();
  ~Blake2b();
  Blake2b(const Blake2b&) = delete;
  Blake2b& operator=(const Blake2b&) = delete;

  void Update(std::span<const uint8_t> bytes);
  // The digest of what was fed since construction or the last Finish; the next byte starts a
  // new one.
  Digest Finish();

  // The digest of bytes at once.
  static Digest Of(std::span<const uint8_t> bytes);

 private:
  struct State;
  std::unique_ptr<State> m_state;
};

}  // namespace vrh
