/*
 * Exercises block-wise file signatures. Sign feeds a BlockSigner the content in 50000-byte pieces.
 * Read checks the signature against the trusted keys with SignedBlocks::Verify, then feeds a
 * BlockChecker 7000-byte pieces and collects the blocks it hands on. The cases show that a block
 * reaches the consumer only whole and only after its digest matched, that the name and key are
 * bound into the signature, and how damaged signatures and the whole-file format are refused.
 */
#include "core/BlockSignature.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace vrh {
namespace {

using Bytes = std::vector<uint8_t>;

// From the expected messages, block 2 spans bytes 131072 to 196608, so kBlock is 65536.
constexpr uint32_t kBlock = kMinBlockSize;

Bytes Content(size_t size, int salt) {
  Bytes bytes(size);
  // Bytes vary along the content and with salt, so another file or a flipped byte changes a
  // digest: i = 1 with salt 1 gives 132 >> 3 = 16.
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>((i * 131 + salt) >> 3);
  return bytes;
}

Bytes Sign(const SecretKey& key, const std::string& name, const Bytes& content,
           uint32_t blockSize = kBlock) {
  BlockSigner signer(name, blockSize);
  // In uneven pieces, across block boundaries.
  for (size_t at = 0; at < content.size(); at += 50000) {
    // 50000 does not divide the block size, so the signer has to carry partial blocks across
    // calls.
    signer.Update(std::span(content).subspan(at, std::min<size_t>(50000, content.size() - at)));
  }
  return signer.Sign(key);
}

// What a reader of the file as name gets: the blocks handed on, and the error, if any.
struct Outcome {
  Bytes handedOn;
  std::string error;
};

Outcome Read(const std::string& name, const Bytes& content, const Bytes& signature,
             const std::vector<PublicKey>& trusted, size_t piece = 7000) {
  Outcome outcome;
  try {
    const SignedBlocks blocks = SignedBlocks::Verify(signature, name, trusted);
    // Each block must start on a multiple of kBlock of what was already handed on, so a block
    // split over two callbacks fails the test.
    BlockChecker checker(blocks, [&](std::span<const uint8_t> block) {
      EXPECT_EQ(outcome.handedOn.size() % kBlock, 0u) << "a block handed on in parts";
      outcome.handedOn.insert(outcome.handedOn.end(), block.begin(), block.end());
    });
    for (size_t at = 0; at < content.size(); at += piece) {
      checker.Update(std::span(content).subspan(at, std::min(piece, content.size() - at)));
    }
    checker.Finish();
  } catch (const SignatureError& error) {
    outcome.error = error.what();
  }
  return outcome;
}

TEST(BlockSignatureTest, EveryBlockIsHandedOnOnlyOnceItMatches) {
  const SecretKey key = SecretKey::Generate();
  const std::vector<PublicKey> trusted = {key.Public()};
  // 3 * 65536 + 123 = 196731 bytes: three whole blocks and a 123-byte tail, hence the four digests
  // asserted below.
  const Bytes file = Content(3 * kBlock + 123, 1);
  const Bytes good = Sign(key, "vrh5.ecd", file);
  ASSERT_EQ(good.size(), kSignatureSize + kBlockFieldsSize + 4 * kBlockDigestSize);

  Bytes flipped = file;
  // Byte 131077 lies in block 2, so blocks 0 and 1 still pass.
  flipped[2 * kBlock + 5] ^= 1;
  Bytes longer = file;
  longer.push_back(0);
  const Bytes shorter(file.begin(), file.end() - 1);
  Bytes lengthChanged = good;
  lengthChanged[kSignatureSize] += 1;  // one byte more, as many blocks
  Bytes blockAdded = good;
  blockAdded[kSignatureSize + 2] += 1;  // one block more than there are digests
  struct Case {
    const char* what;
    std::string name;
    Bytes content;
    Bytes signature;
    size_t handedOn;    // bytes handed on before the end or the refusal
    std::string error;  // a part of the message; empty: verifies
  };
  // For the longer file, the last 7000-byte piece starts at 196000, before block 2 ends at 196608,
  // so refusing it holds block 2 back. Cut short, the tail lacks one byte and only the three whole
  // blocks go on. Names are compared without regard to case.
  const Case cases[] = {
      {"as signed", "vrh5.ecd", file, good, file.size(), ""},
      {"letter case of the name", "VRH5.ECD", file, good, file.size(), ""},
      {"a block changed", "vrh5.ecd", flipped, good, 2 * kBlock,
       "does not match vrh5.ecd: the file was changed or the signature is another file's "
       "(bytes 131072 to 196608)"},
      // The piece that goes past the end is refused whole, the end of block 2 with it.
      {"a byte past the signed length", "vrh5.ecd", longer, good, 2 * kBlock,
       "goes on past the 196731 bytes signed"},
      {"cut short", "vrh5.ecd", shorter, good, 3 * kBlock, "ended after 196730 of the 196731"},
      {"another name", "vrh6.ecd", file, good, 0, "does not match vrh6.ecd"},
      {"another key", "vrh5.ecd", file, Sign(SecretKey::Generate(), "vrh5.ecd", file), 0,
       "not trusted"},
      {"the signed length changed", "vrh5.ecd", file, lengthChanged, 0, "does not match"},
      {"a block more than digests", "vrh5.ecd", file, blockAdded, 0, "malformed"},
      {"truncated", "vrh5.ecd", file, Bytes(good.begin(), good.end() - 1), 0, "malformed"},
      {"the whole-file format", "vrh5.ecd", file, Bytes(good.begin(), good.begin() + kSignatureSize),
       0, "malformed"},
      {"a block size too small", "vrh5.ecd", file, Sign(key, "vrh5.ecd", file, kMinBlockSize / 2),
       0, "block size 32768"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Outcome outcome = Read(c.name, c.content, c.signature, trusted);
    EXPECT_EQ(outcome.handedOn.size(), c.handedOn);
    // Whatever was handed on must be a prefix of the content read.
    EXPECT_TRUE(std::equal(outcome.handedOn.begin(), outcome.handedOn.end(), c.content.begin()));
    if (c.error.empty()) {
      EXPECT_EQ(outcome.error, "");
    } else {
      // Every refusal's message starts with "signature", whatever the cause.
      EXPECT_TRUE(outcome.error.starts_with("signature")) << outcome.error;
      EXPECT_NE(outcome.error.find(c.error), std::string::npos) << outcome.error;
    }
  }
}

TEST(BlockSignatureTest, AnEmptyFileAndAFileOfWholeBlocks) {
  const SecretKey key = SecretKey::Generate();
  // Zero bytes mean no blocks at all, one byte a single short block, and 2 * kBlock ends on a
  // boundary with no tail block; the names differ only in case.
  for (const size_t size : {size_t{0}, size_t{1}, size_t{2} * kBlock}) {
    SCOPED_TRACE(size);
    const Bytes file = Content(size, 2);
    const Outcome outcome = Read("vrh.exe", file, Sign(key, "VRH.exe", file), {key.Public()});
    EXPECT_EQ(outcome.error, "");
    EXPECT_EQ(outcome.handedOn, file);
  }
}

// A reader of either format tells them apart by the version byte; each refuses the other's.
TEST(BlockSignatureTest, TheFormatsAreToldApart) {
  const SecretKey key = SecretKey::Generate();
  const Bytes file = Content(1000, 3);
  const Bytes blocks = Sign(key, "vrh1.ecd", file);
  SignedMessage message("vrh1.ecd");
  message.Update(file);
  const Bytes whole = message.Sign(key);
  // Both blobs sign the same 1000 bytes under the same key, so only the format differs.
  EXPECT_EQ(SignatureVersion(blocks, "vrh1.ecd"), kBlockSignatureVersion);
  EXPECT_EQ(SignatureVersion(whole, "vrh1.ecd"), kSignatureVersion);
  EXPECT_THROW(SignedBlocks::Verify(whole, "vrh1.ecd", std::vector{key.Public()}), SignatureError);
  SignedMessage checking("vrh1.ecd");
  checking.Update(file);
  EXPECT_THROW(checking.Verify(blocks, std::vector{key.Public()}), SignatureError);
}

}  // namespace
}  // namespace vrh
