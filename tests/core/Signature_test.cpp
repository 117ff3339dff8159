/*
 * Tests SignedMessage and the key helpers. A signature covers a file's published name together
 * with its bytes. The name's letter case does not matter, but its length is bound. The errors say
 * whether the bytes do not match, the key is not trusted, or the signature is malformed or of an
 * unknown format. The tests also cover public keys written as 44-character text and
 * comma-separated lists of them.
 */
#include "core/Signature.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace vrh {
namespace {

std::vector<uint8_t> Bytes(const std::string& text) {
  return {text.begin(), text.end()};
}

// The name is given when the message is created, before any content. Sign and Check therefore hash
// the same sequence.
std::vector<uint8_t> Sign(const SecretKey& key, const std::string& name,
                          const std::vector<uint8_t>& content) {
  SignedMessage message(name);
  message.Update(content);
  return message.Sign(key);
}

// The error text of checking content as name against signature, empty when it verifies.
std::string Check(const std::string& name, const std::vector<uint8_t>& content,
                  const std::vector<uint8_t>& signature, const std::vector<PublicKey>& trusted) {
  // The message is built outside the try, so only Update and Verify turn a SignatureError into its
  // text.
  SignedMessage message(name);
  try {
    message.Update(content);
    message.Verify(signature, trusted);
    return "";
  } catch (const SignatureError& error) {
    return error.what();
  }
}

TEST(SignatureTest, ASignatureBindsTheBytesToTheirPublishedName) {
  const SecretKey key = SecretKey::Generate();
  const SecretKey other = SecretKey::Generate();
  // The signing key is second in the list, so a key matches wherever it stands.
  const std::vector<PublicKey> trusted = {other.Public(), key.Public()};
  const std::vector<uint8_t> patch = Bytes(std::string(200000, 'p'));
  const std::vector<uint8_t> good = Sign(key, "vrh5.ecd", patch);
  ASSERT_EQ(good.size(), kSignatureSize);

  std::vector<uint8_t> flipped = patch;
  flipped[123456] ^= 1;
  std::vector<uint8_t> badVersion = good;
  badVersion[4] = 1;  // the pre-hashed SHA-512 format, no longer made or checked
  struct Case {
    const char* what;
    std::string name;
    std::vector<uint8_t> content;
    std::vector<uint8_t> signature;
    std::vector<PublicKey> trusted;
    std::string error;  // a part of the message; empty: verifies
  };
  // The cases show these rules. Another version's name or the client code's name does not match
  // the same bytes. Another key gives "not trusted". A signature of the wrong length or with junk
  // bytes gives "malformed". Every error message starts with "signature".
  const Case cases[] = {
      {"as signed", "vrh5.ecd", patch, good, trusted, ""},
      {"letter case of the name", "VRH5.ECD", patch, good, trusted, ""},
      {"a flipped byte", "vrh5.ecd", flipped, good, trusted, "does not match vrh5.ecd"},
      {"another version's name", "vrh6.ecd", patch, good, trusted, "does not match"},
      {"served as client code", "vrhc5.ecd", patch, good, trusted, "does not match"},
      {"another file's signature", "vrh5.ecd", patch, Sign(key, "vrh5.ecd", Bytes("other")),
       trusted, "does not match"},
      {"another key", "vrh5.ecd", patch, Sign(SecretKey::Generate(), "vrh5.ecd", patch), trusted,
       "not trusted"},
      {"no key trusted", "vrh5.ecd", patch, good, {}, "not trusted"},
      {"truncated", "vrh5.ecd", patch, {good.begin(), good.end() - 1}, trusted, "malformed"},
      {"empty", "vrh5.ecd", patch, {}, trusted, "malformed"},
      {"not a signature file", "vrh5.ecd", patch, std::vector<uint8_t>(kSignatureSize, 'x'),
       trusted, "malformed"},
      {"unknown format version", "vrh5.ecd", patch, badVersion, trusted, "format version 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string error = Check(c.name, c.content, c.signature, c.trusted);
    if (c.error.empty()) {
      EXPECT_EQ(error, "");
    } else {
      EXPECT_TRUE(error.starts_with("signature")) << error;
      EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
  }
}

TEST(SignatureTest, TheMessageEndsWhereTheNameSays) {
  // "vrh1" + ".ecd..." must not verify as "vrh1.ecd" + "...": the name's length is signed.
  const SecretKey key = SecretKey::Generate();
  // The name carries one extra byte and the content one byte less, so the concatenated bytes are
  // identical and only the signed name length tells them apart.
  const std::vector<uint8_t> signature = Sign(key, "vrh1.ecdX", Bytes("data"));
  EXPECT_NE(Check("vrh1.ecd", Bytes("xdata"), signature, {key.Public()}), "");
}

TEST(SignatureTest, PublicKeysAsText) {
  const PublicKey first = SecretKey::Generate().Public();
  const PublicKey second = SecretKey::Generate().Public();
  EXPECT_EQ(first.ToText().size(), 44u);
  EXPECT_EQ(PublicKey::FromText(first.ToText()), first);
  // Keys are separated by commas, and whitespace around them is ignored. A list that is blank
  // parses to no keys.
  EXPECT_EQ(ParsePublicKeys(" " + first.ToText() + ",\t" + second.ToText() + " "),
            (std::vector<PublicKey>{first, second}));
  EXPECT_TRUE(ParsePublicKeys("  ").empty());
  // The bad inputs are text too short for a key, one character too many, a character outside the
  // key alphabet, and a second entry after a comma that is not a key. Each is refused rather than
  // skipped.
  for (const std::string& bad : {std::string("abc"), first.ToText() + "A",
                                 first.ToText().substr(1) + "!", first.ToText() + "x" + ","}) {
    EXPECT_THROW(ParsePublicKeys(bad), SignatureError) << bad;
  }
}

}  // namespace
}  // namespace vrh
