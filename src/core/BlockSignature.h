#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/Blake2b.h"
#include "core/Signature.h"

// Block signatures (signature format version 3): the signed message carries the file's length
// and a digest of each block of it, so a reader can vouch for every block the moment it has
// arrived and refuse a byte past the signed length, instead of learning at the end of the file
// that none of it was the operator's. The signature therefore comes before the file.
//
// Signature file, after the fixed part of core/Signature.h (format version 3):
//   offset  size    field
//   101     8       the file's length in bytes, least significant first
//   109     4       the block size B in bytes, least significant first; kMinBlockSize to
//                   kMaxBlockSize
//   113     64 * N  the BLAKE2b-512 digest (no key) of each block in order: bytes [i*B, i*B+B)
//                   of the file, the last block shorter or, for an empty file, no block at all;
//                   N = ceil(length / B)
// Signed message: the start of every signed message (core/Signature.h: "VRHS", 3, the name's
// length, the name lower-cased), then the bytes from offset 101 to the end of the file as
// they stand. Ed25519 and BLAKE2b-512 are standard primitives that well-kept cryptography
// libraries offer alike.
namespace vrh {

inline constexpr size_t kBlockDigestSize = Blake2b::kDigestSize;
inline constexpr uint32_t kSignatureBlockSize = uint32_t{1} << 20;  // what vrhtool signs with
inline constexpr uint32_t kMinBlockSize = uint32_t{64} << 10;
inline constexpr uint32_t kMaxBlockSize = uint32_t{16} << 20;
// The length and block size fields.
inline constexpr size_t kBlockFieldsSize = 8 + 4;

// The largest block signature of a file of at most maxFileSize bytes; what a reader fetches.
uint64_t MaxBlockSignatureSize(uint64_t maxFileSize);

// Makes the block signature of one published file, fed with its bytes in order.
class BlockSigner {
 public:
  explicit BlockSigner(std::string_view publishedName, uint32_t blockSize = kSignatureBlockSize);
  BlockSigner(const BlockSigner&) = delete;
  BlockSigner& operator=(const BlockSigner&) = delete;

  void Update(std::span<const uint8_t> bytes);
  // The signature file's bytes; once.
  std::vector<uint8_t> Sign(const SecretKey& key);

 private:
  void EndBlock();

  std::string m_name;
  uint32_t m_blockSize;
  uint64_t m_length = 0;
  uint32_t m_inBlock = 0;  // bytes of the current block hashed so far
  Blake2b m_block;
  std::vector<uint8_t> m_digests;
};

// A block signature whose Ed25519 signature has been checked: what it says about the file.
class SignedBlocks {
 public:
  // SignatureError unless signatureFile is a block signature of publishedName by one of trusted.
  static SignedBlocks Verify(std::span<const uint8_t> signatureFile, std::string_view publishedName,
                             std::span<const PublicKey> trusted);

  const std::string& Name() const { return m_name; }
  uint64_t FileSize() const { return m_fileSize; }
  uint32_t BlockSize() const { return m_blockSize; }
  // SignatureError unless bytes are block index of the file, whole.
  void CheckBlock(uint64_t index, std::span<const uint8_t> bytes) const;

 private:
  std::string m_name;
  uint64_t m_fileSize = 0;
  uint32_t m_blockSize = 0;
  std::vector<uint8_t> m_digests;
};

// Checks a file's bytes, as they come in order, against its signed blocks: each block once it is
// whole, a byte past the signed length at once. Hands on each block that matched, and nothing
// else. SignatureError for a byte too many, a block that does not match, or a file cut short.
//
//   BlockChecker checker(signed, [&](auto block) { unpack(block); });
//   checker.Update(bytes);  // as they come
//   checker.Finish();       // the last block, and the length
class BlockChecker {
 public:
  using Verified = std::function<void(std::span<const uint8_t> block)>;

  BlockChecker(const SignedBlocks& blocks, Verified verified);
  BlockChecker(const BlockChecker&) = delete;
  BlockChecker& operator=(const BlockChecker&) = delete;

  void Update(std::span<const uint8_t> bytes);
  void Finish();
  // The bytes received so far.
  uint64_t Received() const { return m_received; }

 private:
  void EndBlock();

  const SignedBlocks& m_blocks;
  Verified m_verified;
  std::vector<uint8_t> m_block;  // the current block, up to the block size
  uint64_t m_index = 0;
  uint64_t m_received = 0;
};

}  // namespace vrh
