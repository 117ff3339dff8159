/*
 * Implements the signature-file layout and key handling declared in Signature.h: offsets into the
 * fixed part, base64 text forms of public keys, secret keys that are wiped when moved from or
 * destroyed, reading and checking a signature head, and building signed messages. SignedMessage
 * hashes a file's bytes with BLAKE2b behind a prefix from SignedMessageStart. Sign or Verify then
 * finishes that message once and passes it to the library's signing or verifying call.
 */
#include "core/Signature.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/CryptoLibrary.h"
#include "core/FileHandle.h"
#include "core/FileNames.h"
#include "core/LittleEndian.h"

namespace vrh {

namespace {

// Offsets 4, 5 and 37 follow from the 4-byte magic, the version byte and the 32-byte key.
constexpr size_t kVersionOffset = kSignatureMagic.size();
constexpr size_t kKeyOffset = kVersionOffset + 1;
constexpr size_t kValueOffset = kKeyOffset + kPublicKeySize;
// Base64 of RFC 4648 with its padding: 4 characters for every 3 bytes begun.
constexpr std::string_view kBase64Alphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// (32 + 2) / 3 * 4 = 44 characters, the last one padding.
constexpr size_t kPublicKeyTextSize = (kPublicKeySize + 2) / 3 * 4;

std::string ToBase64(std::span<const uint8_t> bytes) {
  std::string text;
  for (size_t at = 0; at < bytes.size(); at += 3) {
    const size_t count = std::min<size_t>(3, bytes.size() - at);
    uint32_t group = 0;
    // Packs up to three bytes into 24 bits, using zeros for missing bytes, so a short final group
    // still yields whole 6-bit indices.
    for (size_t i = 0; i < 3; ++i) group = group << 8 | (i < count ? bytes[at + i] : 0);
    for (size_t i = 0; i < 4; ++i) {
      // A group of count bytes gives count + 1 characters and then '='. The 32 key bytes make ten
      // full groups plus two bytes, which give three characters and one '=', 44 in all.
      text += i <= count ? kBase64Alphabet[group >> (18 - 6 * i) & 0x3f] : '=';
    }
  }
  return text;
}

// The bytes a key's text form stands for, read leniently (padding and unused bits are not
// checked: FromText compares the text with the key's own text form); false for a character
// outside the alphabet.
bool FromBase64(std::string_view text, std::span<uint8_t, kPublicKeySize> bytes) {
  uint32_t bits = 0;
  size_t bitCount = 0;
  size_t written = 0;
  // Stops at the first '='. Whatever follows is left for FromText's comparison with the re-encoded
  // text to reject.
  for (char c : text.substr(0, text.find('='))) {
    const size_t value = kBase64Alphabet.find(c);
    if (value == std::string_view::npos) return false;
    bits = bits << 6 | static_cast<uint32_t>(value);
    bitCount += 6;
    // Each character adds 6 bits, and a byte is taken once 8 are held. The high bits that the
    // 32-bit shift drops are always ones already written out.
    if (bitCount >= 8) {
      bitCount -= 8;
      // A text that decodes to more than 32 bytes is refused here; one that decodes to fewer is
      // refused at the end.
      if (written == bytes.size()) return false;
      bytes[written++] = static_cast<uint8_t>(bits >> bitCount);
    }
  }
  return written == bytes.size();
}

}  // namespace

bool StartsAsSecretKey(std::string_view head) {
  return head.starts_with(kSecretKeyFileMagic);
}

bool IsSecretKeyFile(const std::filesystem::path& path) {
  // If the file cannot be opened or is shorter than the magic, the answer is false.
  const UniqueFile file = OpenFile(path, "rb");
  std::array<char, kSecretKeyFileMagic.size()> head{};
  return file && std::fread(head.data(), 1, head.size(), file.get()) == head.size() &&
         StartsAsSecretKey(std::string_view(head.data(), head.size()));
}

std::string PublicKey::ToText() const {
  return ToBase64(bytes);
}

PublicKey PublicKey::FromText(std::string_view text) {
  PublicKey key;
  // One text form for each key: exactly its own, padding and all.
  if (text.size() != kPublicKeyTextSize || !FromBase64(text, key.bytes) ||
      key.ToText() != text) {
    throw SignatureError("signature: '" + std::string(text) + "' is not a public key (" +
                         std::to_string(kPublicKeyTextSize) + " characters of base64)");
  }
  return key;
}

std::vector<PublicKey> ParsePublicKeys(std::string_view text) {
  std::vector<PublicKey> keys;
  constexpr std::string_view kSeparators = " \t,";
  for (size_t start = text.find_first_not_of(kSeparators); start != std::string_view::npos;) {
    // find_first_of returns npos after the last item, and the min turns that into the text's end.
    const size_t stop = std::min(text.find_first_of(kSeparators, start), text.size());
    // One item that is not a key throws for the whole list, and no keys are returned.
    keys.push_back(PublicKey::FromText(text.substr(start, stop - start)));
    start = text.find_first_not_of(kSeparators, stop);
  }
  return keys;
}

SecretKey::SecretKey(std::span<const uint8_t, kSecretKeySize> bytes) {
  std::ranges::copy(bytes, m_bytes.begin());
}

// m_bytes is a std::array, so the initializer copies the bytes before the source is wiped.
SecretKey::SecretKey(SecretKey&& other) noexcept : m_bytes(other.m_bytes) {
  WipeSecret(other.m_bytes);
}

SecretKey::~SecretKey() {
  WipeSecret(m_bytes);
}

SecretKey SecretKey::Generate() {
  SecretKey key;
  GenerateSigningKey(key.m_bytes);
  return key;
}

PublicKey SecretKey::Public() const {
  PublicKey key;
  // The public key is the last 32 of the 64 bytes, after the seed.
  std::copy_n(m_bytes.begin() + (kSecretKeySize - kPublicKeySize), kPublicKeySize,
              key.bytes.begin());
  return key;
}

SignatureHead SignatureHead::Read(std::span<const uint8_t> signatureFile, std::string_view name) {
  // Only the size and the magic are checked here; the version is left for callers to judge.
  if (signatureFile.size() < kSignatureSize ||
      !std::equal(kSignatureMagic.begin(), kSignatureMagic.end(), signatureFile.begin())) {
    throw SignatureError("signature of " + std::string(name) + " is malformed (" +
                         std::to_string(signatureFile.size()) + " bytes, not a signature file)");
  }
  SignatureHead head;
  head.version = signatureFile[kVersionOffset];
  std::copy_n(signatureFile.begin() + kKeyOffset, kPublicKeySize, head.signer.bytes.begin());
  // value and rest point into signatureFile, so the head is only valid while that buffer lives.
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
  if (!VerifyMessage(value, message, signer.bytes)) {
    throw SignatureError("signature does not match " + std::string(name) +
                         ": the file was changed or the signature is another file's");
  }
}

std::vector<uint8_t> SignedMessageStart(uint8_t version, std::string_view publishedName) {
  StartCryptoLibrary();
  // The name is lower-cased before its length is taken; ASCII lower-casing keeps the length the
  // same.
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
  // The zero-filled vector holds the fixed part; SignMessage then writes the 64-byte value at
  // offset 37.
  std::vector<uint8_t> file(kSignatureSize);
  std::memcpy(file.data(), kSignatureMagic.data(), kSignatureMagic.size());
  file[kVersionOffset] = version;
  const PublicKey signer = key.Public();
  std::ranges::copy(signer.bytes, file.begin() + kKeyOffset);
  SignMessage(std::span(file).subspan(kValueOffset, kSignatureValueSize), message, key.Bytes());
  // rest goes after the fixed part but is not part of what this call signs, which is message
  // alone.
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
  // m_head is moved out and the digest is finished, which is why one Sign or Verify ends the
  // object.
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
  // Any version other than 2 is refused, the block format's 3 included.
  if (head.version != kSignatureVersion) {
    throw SignatureError("signature of " + m_name + " has the unknown format version " +
                         std::to_string(head.version));
  }
  // A version 2 file is exactly the fixed part, so trailing bytes make it malformed.
  if (!head.rest.empty()) {
    throw SignatureError("signature of " + m_name + " is malformed (" +
                         std::to_string(signatureFile.size()) + " bytes, not a signature file)");
  }
  // The signer is checked before the value, so a file by an untrusted key reports that rather than
  // a mismatch, and Finish runs only after these checks pass.
  head.CheckSigner(trusted, m_name);
  head.CheckValue(Finish(), m_name);
}

}  // namespace vrh
