#include "net/BackgroundDigest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vrh {
namespace {

// 40 MiB of varied bytes: more than the digest lets wait at once, in pieces of odd sizes that
// straddle its own piece boundaries.
std::vector<uint8_t> Content() {
  std::vector<uint8_t> content(size_t{40} * 1024 * 1024);
  uint32_t state = 12345;
  for (uint8_t& byte : content) {
    state = state * 1103515245 + 12345;
    byte = static_cast<uint8_t>(state >> 16);
  }
  return content;
}

std::string Verdict(SignedMessage& message, const std::vector<uint8_t>& signature,
                    const PublicKey& trusted) {
  try {
    message.Verify(signature, std::span(&trusted, 1));
    return "verified";
  } catch (const SignatureError& error) {
    return error.what();
  }
}

TEST(BackgroundDigestTest, HashesEveryByteInOrderWhateverThePieces) {
  const SecretKey key = SecretKey::Generate();
  const std::vector<uint8_t> content = Content();
  SignedMessage signing("vrh7.ecd");
  signing.Update(content);
  const std::vector<uint8_t> signature = signing.Sign(key);

  std::vector<uint8_t> changed = content;
  changed[content.size() - 1] ^= 1;
  for (const auto& [what, fed, expected] :
       std::vector<std::tuple<std::string, std::vector<uint8_t>, std::string>>{
           {"the signed bytes", content, "verified"},
           {"the last byte changed", changed, "does not match"}}) {
    SCOPED_TRACE(what);
    SignedMessage checking("vrh7.ecd");
    BackgroundDigest digest(checking);
    std::span<const uint8_t> rest(fed);
    for (size_t piece = 1; !rest.empty(); piece = piece * 3 + 7) {
      const size_t take = std::min(rest.size(), piece % 700000);
      digest.Feed(rest.first(take));
      rest = rest.subspan(take);
    }
    digest.Finish();
    EXPECT_NE(Verdict(checking, signature, key.Public()).find(expected), std::string::npos);
  }
}

// A digest left unfinished hands every byte it was fed to the message as it goes, and one fed
// nothing adds nothing, however often it is finished.
TEST(BackgroundDigestTest, EndsWithoutBytesAndWhenLeftUnfinished) {
  const SecretKey key = SecretKey::Generate();
  const std::vector<uint8_t> bytes(1000, 'x');
  SignedMessage signing("VRH_SERVER_ADDRESS.TXT");
  signing.Update(bytes);
  const std::vector<uint8_t> signature = signing.Sign(key);

  SignedMessage message("VRH_SERVER_ADDRESS.TXT");
  {
    BackgroundDigest unfinished(message);
    unfinished.Feed(bytes);
  }  // the destructor hands over and joins
  BackgroundDigest empty(message);
  empty.Finish();
  empty.Finish();
  EXPECT_EQ(Verdict(message, signature, key.Public()), "verified");
}

}  // namespace
}  // namespace vrh
