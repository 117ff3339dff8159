#include "core/Signature.h"

#include <sodium.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/CryptoLibrary.h"
#include "core/FileHandle.h"
#include "core/FileNames.h"
#include "core/LittleEndian.h"

namespace vrh {

static_assert(kPublicKeySize == crypto_sign_PUBLICKEYBYTES);
static_assert(kSignatureValueSize == crypto_sign_BYTES);
static_assert(kSecretKeySize == crypto_sign_SECRETKEYBYTES);

namespace {

constexpr size_t kVersionOffset = kSignatureMagic.size();
constexpr size_t kKeyOffset = kVersionOffset + 1;
constexpr size_t kValueOffset = kKeyOffset + kPublicKeySize;
constexpr size_t kPublicKeyTextSize =
    sodium_base64_ENCODED_LEN(kPublicKeySize, sodium_base64_VARIANT_ORIGINAL) - 1;

}  // namespace

bool IsSecretKeyFile(const std::filesystem::path& path) {
  const UniqueFile file = OpenFile(path, "rb");
  std::array<char, kSecretKeyFileMagic.size()> head{};
  return file && std::fread(head.data(), 1, head.size(), file.get()) == head.size() &&
         std::string_view(head.data(), head.size()) == kSecretKeyFileMagic;
}

std::string PublicKey::ToText() const {
  StartCryptoLibrary();
  std::string text(kPublicKeyTextSize + 1, '\0');
  sodium_bin2base64(text.data(), text.size(), bytes.data(), bytes.size(),
                    sodium_base64_VARIANT_ORIGINAL);
  text.resize(kPublicKeyTextSize);
  return text;
}

PublicKey PublicKey::FromText(std::string_view text) {
  StartCryptoLibrary();
  PublicKey key;
  size_t length = 0;
  const char* end = nullptr;
  if (text.size() != kPublicKeyTextSize ||
      sodium_base642bin(key.bytes.data(), key.bytes.size(), text.data(), text.size(), nullptr,
                        &length, &end, sodium_base64_VARIANT_ORIGINAL) != 0 ||
      length != key.bytes.size() || end != text.data() + text.size()) {
    throw SignatureError("signature: '" + std::string(text) + "' is not a public key (" +
                         std::to_string(kPublicKeyTextSize) + " characters of base64)");
  }
  return key;
}

std::vector<PublicKey> ParsePublicKeys(std::string_view text) {
  std::vector<PublicKey> keys;
  constexpr std::string_view kSeparators = " \t,";
  for (size_t start = text.find_first_not_of(kSeparators); start != std::string_view::npos;) {
    const size_t stop = std::min(text.find_first_of(kSeparators, start), text.size());
    keys.push_back(PublicKey::FromText(text.substr(start, stop - start)));
    start = text.find_first_not_of(kSeparators, stop);
  }
  return keys;
}

SecretKey::SecretKey(std::span<const uint8_t, kSecretKeySize> bytes) {
  std::ranges::copy(bytes, m_bytes.begin());
}

SecretKey::SecretKey(SecretKey&& other) noexcept : m_bytes(other.m_bytes) {
  WipeSecret(other.m_bytes);
}

SecretKey::~SecretKey() {
  WipeSecret(m_bytes);
}

SecretKey SecretKey::Generate() {
  StartCryptoLibrary();
  SecretKey key;
  PublicKey unused;
  crypto_sign_keypair(unused.bytes.data(), key.m_bytes.data());
  return key;
}

PublicKey SecretKey::Public() const {
  PublicKey key;
  crypto_sign_ed25519_sk_to_pk(key.bytes.data(), m_bytes.data());
  return key;
}

SignatureHead SignatureHead::Read(std::span<const uint8_t> signatureFile, std::string_view name) {
  if (signatureFile.size() < kSignatureSize ||
      !std::equal(kSignatureMagic.begin(), kSignatureMagic.end(), signatureFile.begin())) {
    throw SignatureError("signature of " + std::string(name) + " is malformed (" +
                         std::to_string(signatureFile.size()) + " bytes, not a signature file)");
  }
  SignatureHead head;
  head.version = signatureFile[kVersionOffset];
  std::copy_n(signatureFile.begin() + kKeyOffset, kPublicKeySize, head.signer.bytes.begin());
  head.value = signatureFile.subspan(kValueOffset, kSignatureValueSize);
  head.rest = signatureFile.subspan(kSignatureSize);
  return head;
}

void SignatureHead::CheckSigner(std::span<const PublicKey> trusted, std::string_view name) const {
  if (std::ranges::find(trusted, signer) == trusted.end()) {
    throw SignatureError("signature of " + std::string(name) + " is by a key that is not trusted (" +
                         signer.ToText() + ")");
  }
}

void SignatureHead::CheckValue(std::span<const uint8_t> message, std::string_view name) const {
  if (crypto_sign_verify_detached(value.data(), message.data(), message.size(),
                                  signer.bytes.data()) != 0) {
    throw SignatureError("signature does not match " + std::string(name) +
                         ": the file was changed or the signature is another file's");
  }
}

std::vector<uint8_t> SignedMessageStart(uint8_t version, std::string_view publishedName) {
  StartCryptoLibrary();
  const std::string name = ToLowerAscii(publishedName);
  uint8_t length[le::kInt32Size];
  le::PutInt32(length, static_cast<int32_t>(name.size()));
  std::string start(kSignatureMagic);
  start += static_cast<char>(version);
  start.append(reinterpret_cast<const char*>(length), sizeof length);
  start += name;
  return {start.begin(), start.end()};
}

std::vector<uint8_t> MakeSignatureFile(uint8_t version, const SecretKey& key,
                                       std::span<const uint8_t> message,
                                       std::span<const uint8_t> rest) {
  std::vector<uint8_t> file(kSignatureSize);
  std::memcpy(file.data(), kSignatureMagic.data(), kSignatureMagic.size());
  file[kVersionOffset] = version;
  const PublicKey signer = key.Public();
  std::ranges::copy(signer.bytes, file.begin() + kKeyOffset);
  crypto_sign_detached(file.data() + kValueOffset, nullptr, message.data(), message.size(),
                       key.Bytes().data());
  file.insert(file.end(), rest.begin(), rest.end());
  return file;
}

uint8_t SignatureVersion(std::span<const uint8_t> signatureFile, std::string_view name) {
  return SignatureHead::Read(signatureFile, name).version;
}

SignedMessage::SignedMessage(std::string_view publishedName)
    : m_name(publishedName), m_head(SignedMessageStart(kSignatureVersion, publishedName)) {}

void SignedMessage::Update(std::span<const uint8_t> bytes) {
  m_digest.Update(bytes);
}

std::vector<uint8_t> SignedMessage::Finish() {
  std::vector<uint8_t> message = std::move(m_head);
  const Blake2b::Digest digest = m_digest.Finish();
  message.insert(message.end(), digest.begin(), digest.end());
  return message;
}

std::vector<uint8_t> SignedMessage::Sign(const SecretKey& key) {
  return MakeSignatureFile(kSignatureVersion, key, Finish());
}

void SignedMessage::Verify(std::span<const uint8_t> signatureFile,
                           std::span<const PublicKey> trusted) {
  const SignatureHead head = SignatureHead::Read(signatureFile, m_name);
  if (head.version != kSignatureVersion) {
    throw SignatureError("signature of " + m_name + " has the unknown format version " +
                         std::to_string(head.version));
  }
  if (!head.rest.empty()) {
    throw SignatureError("signature of " + m_name + " is malformed (" +
                         std::to_string(signatureFile.size()) + " bytes, not a signature file)");
  }
  head.CheckSigner(trusted, m_name);
  head.CheckValue(Finish(), m_name);
}

}  // namespace vrh
