#include "core/Signature.h"

#include <algorithm>
#include <cstring>

#include "core/FileNames.h"
#include "core/LittleEndian.h"

namespace vrh {
namespace {

constexpr size_t kVersionOffset = kSignatureMagic.size();
constexpr size_t kKeyOffset = kVersionOffset + 1;
constexpr size_t kValueOffset = kKeyOffset + kPublicKeySize;
constexpr size_t kPublicKeyTextSize =
    sodium_base64_ENCODED_LEN(kPublicKeySize, sodium_base64_VARIANT_ORIGINAL) - 1;

// libsodium picks its fastest code on first use; every entry point here calls this first.
void InitSodium() {
  static const bool ready = sodium_init() >= 0;
  if (!ready) throw SignatureError("signature: the cryptography library cannot start");
}

}  // namespace

std::string PublicKey::ToText() const {
  InitSodium();
  std::string text(kPublicKeyTextSize + 1, '\0');
  sodium_bin2base64(text.data(), text.size(), bytes.data(), bytes.size(),
                    sodium_base64_VARIANT_ORIGINAL);
  text.resize(kPublicKeyTextSize);
  return text;
}

PublicKey PublicKey::FromText(std::string_view text) {
  InitSodium();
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

SecretKey::SecretKey(std::span<const uint8_t, crypto_sign_SECRETKEYBYTES> bytes) {
  std::ranges::copy(bytes, m_bytes.begin());
}

SecretKey::SecretKey(SecretKey&& other) noexcept : m_bytes(other.m_bytes) {
  sodium_memzero(other.m_bytes.data(), other.m_bytes.size());
}

SecretKey::~SecretKey() {
  sodium_memzero(m_bytes.data(), m_bytes.size());
}

SecretKey SecretKey::Generate() {
  InitSodium();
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

SignedMessage::SignedMessage(std::string_view publishedName) : m_name(publishedName) {
  InitSodium();
  crypto_generichash_init(&m_digest, nullptr, 0, crypto_generichash_BYTES_MAX);
  const std::string name = ToLowerAscii(publishedName);
  m_head.resize(kKeyOffset + le::kInt32Size);
  std::memcpy(m_head.data(), kSignatureMagic.data(), kSignatureMagic.size());
  m_head[kVersionOffset] = kSignatureVersion;
  le::PutInt32(m_head.data() + kKeyOffset, static_cast<int32_t>(name.size()));
  m_head.insert(m_head.end(), name.begin(), name.end());
}

void SignedMessage::Update(std::span<const uint8_t> bytes) {
  crypto_generichash_update(&m_digest, bytes.data(), bytes.size());
}

std::vector<uint8_t> SignedMessage::Finish() {
  std::vector<uint8_t> message = std::move(m_head);
  const size_t headSize = message.size();
  message.resize(headSize + crypto_generichash_BYTES_MAX);
  crypto_generichash_final(&m_digest, message.data() + headSize, crypto_generichash_BYTES_MAX);
  return message;
}

std::vector<uint8_t> SignedMessage::Sign(const SecretKey& key) {
  std::vector<uint8_t> file(kSignatureSize);
  std::memcpy(file.data(), kSignatureMagic.data(), kSignatureMagic.size());
  file[kVersionOffset] = kSignatureVersion;
  const PublicKey signer = key.Public();
  std::ranges::copy(signer.bytes, file.begin() + kKeyOffset);
  const std::vector<uint8_t> message = Finish();
  crypto_sign_detached(file.data() + kValueOffset, nullptr, message.data(), message.size(),
                       key.Bytes().data());
  return file;
}

void SignedMessage::Verify(std::span<const uint8_t> signatureFile,
                           std::span<const PublicKey> trusted) {
  if (signatureFile.size() != kSignatureSize ||
      !std::equal(kSignatureMagic.begin(), kSignatureMagic.end(), signatureFile.begin())) {
    throw SignatureError("signature of " + m_name + " is malformed (" +
                         std::to_string(signatureFile.size()) + " bytes, not a signature file)");
  }
  if (signatureFile[kVersionOffset] != kSignatureVersion) {
    throw SignatureError("signature of " + m_name + " has the unknown format version " +
                         std::to_string(signatureFile[kVersionOffset]));
  }
  PublicKey signer;
  std::copy_n(signatureFile.begin() + kKeyOffset, kPublicKeySize, signer.bytes.begin());
  if (std::ranges::find(trusted, signer) == trusted.end()) {
    throw SignatureError("signature of " + m_name + " is by a key that is not trusted (" +
                         signer.ToText() + ")");
  }
  const std::vector<uint8_t> message = Finish();
  if (crypto_sign_verify_detached(signatureFile.data() + kValueOffset, message.data(),
                                  message.size(), signer.bytes.data()) != 0) {
    throw SignatureError("signature does not match " + m_name +
                         ": the file was changed or the signature is another file's");
  }
}

}  // namespace vrh
