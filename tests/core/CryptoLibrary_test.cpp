/*
 * Checks the cryptography wrappers against fixed answers. Blake2b must give the standard digest of
 * "abc", whether it is hashed in one call or fed in pieces, and Finish must leave the object ready
 * for a fresh digest. SignMessage must reproduce the standard Ed25519 signatures byte for byte,
 * and VerifyMessage must accept them only for the unchanged message, signature and key. Freshly
 * generated keys must differ, and each must verify only its own signatures.
 */
#include "core/CryptoLibrary.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Blake2b.h"
#include "core/Signature.h"

// Known answers from the primitives' own standards: each build's cryptography library (libsodium
// on Linux, libgcrypt on Windows) must give these exact bytes, so that what one signs the other
// verifies.
namespace vrh {
namespace {

// Turns each pair of hex digits into one byte; an empty string gives no bytes, and a lone trailing
// digit is dropped.
std::vector<uint8_t> FromHex(const std::string& hex) {
  std::vector<uint8_t> bytes;
  for (size_t at = 0; at + 1 < hex.size(); at += 2) {
    bytes.push_back(static_cast<uint8_t>(std::stoi(hex.substr(at, 2), nullptr, 16)));
  }
  return bytes;
}

TEST(CryptoLibraryTest, Blake2bGivesTheDigestOfItsStandard) {
  // RFC 7693, appendix A.
  const std::vector<uint8_t> expected = FromHex(
      "ba80a53f981c4d0d6a2797b69f12f6e94c212f14685ac4b74b12bb6fdbffa2d1"
      "7d87c5392aab792dc252d5de4533cc9518d38aa8dbf1925ab92386edd4009923");
  const std::string abc = "abc";
  // A view of the string's characters as bytes, without the terminating NUL.
  const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(abc.data()), abc.size());
  const Blake2b::Digest once = Blake2b::Of(bytes);
  EXPECT_EQ(std::vector<uint8_t>(once.begin(), once.end()), expected);
  Blake2b pieces;
  // One byte and then the rest must hash to the same digest as the whole input at once.
  pieces.Update(bytes.first(1));
  pieces.Update(bytes.subspan(1));
  const Blake2b::Digest fed = pieces.Finish();
  EXPECT_EQ(fed, once);
  // Had Finish kept the old state, this second round would hash "abcabc".
  pieces.Update(bytes);
  EXPECT_EQ(pieces.Finish(), once) << "Finish starts a new digest";
}

TEST(CryptoLibraryTest, Ed25519SignsAndVerifiesAsItsStandardSays) {
  // RFC 8032, section 7.1, tests 1 and 2.
  struct Case {
    std::string seed, publicKey, message, signature;
  };
  const Case cases[] = {
      {"9d61b19deffd5a60ba844af492ec2cc44449c5697b326919703bac031cae7f60",
       "d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a", "",
       "e5564300c360ac729086e2cc806e828a84877f1eb8e5d974d873e065224901555fb8821590a33bacc61e3970"
       "1cf9b46bd25bf5f0595bbe24655141438e7a100b"},
      {"4ccd089b28ff96da9db6c346ec114e0f5b8a319f35aba624da8cf6ed4fb8a6fb",
       "3d4017c3e843895a92b70aa74d1b7ebc9c982ccf2ec4968cc0cd55f12af4660c", "72",
       "92a009a9f0d4cab8720e820b5f642540a2b27b5416503f8fb3762223ebdb69da085ac1e43e15996e458f3613"
       "d0f11d8c387b2eaeb4302aeeb00d291612bb0c00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.publicKey);
    // The signing key is the 32-byte seed followed by the 32-byte public key.
    std::vector<uint8_t> secret = FromHex(c.seed + c.publicKey);
    const std::vector<uint8_t> publicKey = FromHex(c.publicKey);
    const std::vector<uint8_t> message = FromHex(c.message);
    // The buffer is sized beforehand; SignMessage fills it in place.
    std::vector<uint8_t> signature(kSignatureValueSize);
    SignMessage(signature, message, secret);
    // Ed25519 signing is deterministic, so the bytes must equal the standard's exactly.
    EXPECT_EQ(signature, FromHex(c.signature));
    EXPECT_TRUE(VerifyMessage(signature, message, publicKey));
    std::vector<uint8_t> changed = message;
    // One extra byte on the message must break verification.
    changed.push_back(0);
    EXPECT_FALSE(VerifyMessage(signature, changed, publicKey));
    // One flipped bit at byte 40, in the signature's second half, must also break it.
    signature[40] ^= 1;
    EXPECT_FALSE(VerifyMessage(signature, message, publicKey));
  }
}

TEST(CryptoLibraryTest, AGeneratedKeySignsWhatItsPublicKeyVerifies) {
  const SecretKey key = SecretKey::Generate();
  const SecretKey other = SecretKey::Generate();
  // Two generated keys must come out different.
  EXPECT_NE(key.Public(), other.Public());
  const std::vector<uint8_t> message = {1, 2, 3};
  std::vector<uint8_t> signature(kSignatureValueSize);
  SignMessage(signature, message, key.Bytes());
  EXPECT_TRUE(VerifyMessage(signature, message, key.Public().bytes));
  // A signature must not verify under another key's public key.
  EXPECT_FALSE(VerifyMessage(signature, message, other.Public().bytes));
}

}  // namespace
}  // namespace vrh
