/*
 * Signs and checks a file block by block. BlockSigner hashes fixed-size blocks as bytes arrive and
 * signs the length, block size and digests together. SignedBlocks::Verify checks a signature's
 * shape, signer and value before keeping its digests. BlockChecker regroups incoming bytes at the
 * same block offsets and checks each block before handing it on.
 */
#include "core/BlockSignature.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "core/LittleEndian.h"

namespace vrh {
namespace {

// Ceiling division: 5 bytes in blocks of 2 give 2 + 1 = 3 blocks, 4 bytes give 2, and an empty
// file gives none.
uint64_t BlockCount(uint64_t fileSize, uint32_t blockSize) {
  return fileSize / blockSize + (fileSize % blockSize != 0 ? 1 : 0);
}

[[noreturn]] void Malformed(std::string_view name, size_t size, const std::string& why) {
  throw SignatureError("signature of " + std::string(name) + " is malformed (" +
                       std::to_string(size) + " bytes: " + why + ")");
}

}  // namespace

// Uses the smallest allowed block size, which yields the most digests; a 1 MiB file then needs 16
// digests, 1024 bytes after the fixed parts.
uint64_t MaxBlockSignatureSize(uint64_t maxFileSize) {
  return kSignatureSize + kBlockFieldsSize +
         BlockCount(maxFileSize, kMinBlockSize) * kBlockDigestSize;
}

BlockSigner::BlockSigner(std::string_view publishedName, uint32_t blockSize)
    : m_name(publishedName), m_blockSize(blockSize) {}

void BlockSigner::Update(std::span<const uint8_t> bytes) {
  while (!bytes.empty()) {
    // Takes no more than fills the current block, so a digest never spans a block boundary however
    // the caller splits its bytes.
    const size_t take = std::min<size_t>(bytes.size(), m_blockSize - m_inBlock);
    m_block.Update(bytes.first(take));
    m_inBlock += static_cast<uint32_t>(take);
    m_length += take;
    bytes = bytes.subspan(take);
    if (m_inBlock == m_blockSize) EndBlock();
  }
}

void BlockSigner::EndBlock() {
  const Blake2b::Digest digest = m_block.Finish();
  m_digests.insert(m_digests.end(), digest.begin(), digest.end());
  m_inBlock = 0;
}

std::vector<uint8_t> BlockSigner::Sign(const SecretKey& key) {
  if (m_inBlock > 0) EndBlock();
  std::vector<uint8_t> rest(kBlockFieldsSize);
  // The 64-bit length goes in as two little-endian halves, low half first, which Verify reads back
  // as one 64-bit value.
  le::PutInt32(rest.data(), static_cast<int32_t>(m_length & 0xffffffffU));
  le::PutInt32(rest.data() + 4, static_cast<int32_t>(m_length >> 32));
  le::PutInt32(rest.data() + 8, static_cast<int32_t>(m_blockSize));
  rest.insert(rest.end(), m_digests.begin(), m_digests.end());
  std::vector<uint8_t> message = SignedMessageStart(kBlockSignatureVersion, m_name);
  message.insert(message.end(), rest.begin(), rest.end());
  return MakeSignatureFile(kBlockSignatureVersion, key, message, rest);
}

SignedBlocks SignedBlocks::Verify(std::span<const uint8_t> signatureFile,
                                  std::string_view publishedName,
                                  std::span<const PublicKey> trusted) {
  const SignatureHead head = SignatureHead::Read(signatureFile, publishedName);
  if (head.version != kBlockSignatureVersion) {
    throw SignatureError("signature of " + std::string(publishedName) +
                         " is not a block signature (format version " +
                         std::to_string(head.version) + ")");
  }
  const std::span<const uint8_t> rest = head.rest;
  if (rest.size() < kBlockFieldsSize) Malformed(publishedName, signatureFile.size(), "too short");
  SignedBlocks blocks;
  blocks.m_name = publishedName;
  blocks.m_fileSize = le::GetUint64(rest.data());
  blocks.m_blockSize = le::GetUint32(rest.data() + 8);
  // The block size is bounded before BlockCount divides by it, so a zero size never reaches the
  // division.
  if (blocks.m_blockSize < kMinBlockSize || blocks.m_blockSize > kMaxBlockSize) {
    Malformed(publishedName, signatureFile.size(),
              "block size " + std::to_string(blocks.m_blockSize));
  }
  const size_t digestBytes = rest.size() - kBlockFieldsSize;
  if (digestBytes % kBlockDigestSize != 0 ||
      digestBytes / kBlockDigestSize != BlockCount(blocks.m_fileSize, blocks.m_blockSize)) {
    Malformed(publishedName, signatureFile.size(),
              "not the block digests of " + std::to_string(blocks.m_fileSize) + " bytes");
  }
  // Shape is checked before the signer and the signature value, and the digests are kept only
  // after both pass.
  head.CheckSigner(trusted, publishedName);
  std::vector<uint8_t> message = SignedMessageStart(kBlockSignatureVersion, publishedName);
  message.insert(message.end(), rest.begin(), rest.end());
  head.CheckValue(message, publishedName);
  blocks.m_digests.assign(rest.begin() + kBlockFieldsSize, rest.end());
  return blocks;
}

void SignedBlocks::CheckBlock(uint64_t index, std::span<const uint8_t> bytes) const {
  const uint64_t start = index * m_blockSize;
  // The last block holds what remains: 2.5 MiB in 1 MiB blocks gives block 2 a size of 0.5 MiB and
  // block 3 a size of zero, which is refused.
  const uint64_t size =
      start < m_fileSize ? std::min<uint64_t>(m_blockSize, m_fileSize - start) : 0;
  const Blake2b::Digest digest = Blake2b::Of(bytes);
  if (size == 0 || bytes.size() != size ||
      std::memcmp(digest.data(), m_digests.data() + index * kBlockDigestSize, digest.size()) !=
          0) {
    throw SignatureError("signature does not match " + m_name +
                         ": the file was changed or the signature is another file's (bytes " +
                         std::to_string(start) + " to " + std::to_string(start + bytes.size()) +
                         ")");
  }
}

BlockChecker::BlockChecker(const SignedBlocks& blocks, Verified verified)
    : m_blocks(blocks), m_verified(std::move(verified)) {
  m_block.reserve(m_blocks.BlockSize());
}

void BlockChecker::Update(std::span<const uint8_t> bytes) {
  // Compared against what remains, so the sum cannot overflow and an overlong chunk is refused
  // before any of it is taken.
  if (bytes.size() > m_blocks.FileSize() - m_received) {
    throw SignatureError("signature does not match " + m_blocks.Name() +
                         ": the file goes on past the " + std::to_string(m_blocks.FileSize()) +
                         " bytes signed");
  }
  m_received += bytes.size();
  const size_t blockSize = m_blocks.BlockSize();
  while (!bytes.empty()) {
    const size_t take = std::min(bytes.size(), blockSize - m_block.size());
    m_block.insert(m_block.end(), bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(take));
    bytes = bytes.subspan(take);
    // A short final block is checked as soon as its last byte arrives, without waiting for Finish.
    const bool last = bytes.empty() && m_received == m_blocks.FileSize();
    if (m_block.size() == blockSize || last) EndBlock();
  }
}

void BlockChecker::EndBlock() {
  // The callback runs only after the block matched, so unchecked bytes are never handed on.
  m_blocks.CheckBlock(m_index++, m_block);
  if (m_verified) m_verified(m_block);
  m_block.clear();
}

void BlockChecker::Finish() {
  // Only the length is left to check here, because Update already ended the last block when the
  // final byte came.
  if (m_received != m_blocks.FileSize()) {
    throw SignatureError("signature does not match " + m_blocks.Name() +
                         ": the file ended after " + std::to_string(m_received) + " of the " +
                         std::to_string(m_blocks.FileSize()) + " bytes signed");
  }
}

}  // namespace vrh
