#include "core/CryptoLibrary.h"

#include <windows.h>

#include <gcrypt.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <memory>
#include <string>

#include "core/Signature.h"

// Ed25519 through libgcrypt's public-key interface: keys, data and signatures travel as
// S-expressions. The EdDSA flag makes the curve's keys and signatures the octet strings of
// RFC 8032 (the 32-byte public key, r and s of 32 bytes each), the ones libsodium uses.
namespace vrh {
namespace {

constexpr size_t kSeedSize = kSecretKeySize - kPublicKeySize;
constexpr size_t kHalfSignature = kSignatureValueSize / 2;

struct SexpRelease {
  void operator()(gcry_sexp_t sexp) const { gcry_sexp_release(sexp); }
};
using Sexp = std::unique_ptr<gcry_sexp, SexpRelease>;

[[noreturn]] void Fail(const char* what, gcry_error_t error) {
  throw SignatureError(std::string("signature: ") + what + ": " + gcry_strerror(error));
}

Sexp Build(const char* what, const char* format, auto... arguments) {
  gcry_sexp_t sexp = nullptr;
  const gcry_error_t error = gcry_sexp_build(&sexp, nullptr, format, arguments...);
  if (error != 0) Fail(what, error);
  return Sexp(sexp);
}

// The octet string of the token named name inside sexp, copied into out, which it must fill,
// after any 0x40 prefix (libgcrypt may mark a compressed point with it).
void Extract(gcry_sexp_t sexp, const char* name, std::span<uint8_t> out) {
  const Sexp token(gcry_sexp_find_token(sexp, name, 0));
  size_t size = 0;
  const char* data = token ? gcry_sexp_nth_data(token.get(), 1, &size) : nullptr;
  if (data != nullptr && size == out.size() + 1 && static_cast<uint8_t>(data[0]) == 0x40) {
    ++data;
    --size;
  }
  if (data == nullptr || size != out.size()) {
    throw SignatureError(std::string("signature: the cryptography library gave no ") + name);
  }
  std::copy_n(reinterpret_cast<const uint8_t*>(data), size, out.begin());
}

// The message as data to sign or verify: EdDSA hashes it itself, with SHA-512 as RFC 8032 has it.
Sexp MessageData(std::span<const uint8_t> message) {
  return Build("message", "(data(flags eddsa)(hash-algo sha512)(value %b))",
               static_cast<int>(message.size()), message.data());
}

// libgcrypt's own messages: its notes (the entropy gatherer's advice to turn on the disk
// statistics, for one) are not the program's to show; warnings and errors go to stderr.
void LogMessage(void*, int level, const char* format, va_list arguments) {
  if (level == GCRY_LOG_INFO || level == GCRY_LOG_DEBUG) return;
  std::vfprintf(stderr, format, arguments);
}

}  // namespace

void StartCryptoLibrary() {
  static const bool ready = [] {
    gcry_set_log_handler(LogMessage, nullptr);
    if (gcry_check_version(GCRYPT_VERSION) == nullptr) return false;
    // Nothing secret lives long enough here to need locked memory, which Windows does not offer
    // libgcrypt anyway.
    gcry_control(GCRYCTL_DISABLE_SECMEM, 0);
    gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0);
    return true;
  }();
  if (!ready) throw SignatureError("signature: the cryptography library cannot start");
}

void WipeSecret(std::span<uint8_t> bytes) {
  SecureZeroMemory(bytes.data(), bytes.size());
}

void GenerateSigningKey(std::span<uint8_t> secretKey) {
  StartCryptoLibrary();
  const Sexp parameters = Build("key parameters", "(genkey(ecc(curve Ed25519)(flags eddsa)))");
  gcry_sexp_t pair = nullptr;
  if (const gcry_error_t error = gcry_pk_genkey(&pair, parameters.get()); error != 0) {
    Fail("cannot make a key", error);
  }
  const Sexp keyPair(pair);
  Extract(keyPair.get(), "d", secretKey.first(kSeedSize));
  Extract(keyPair.get(), "q", secretKey.subspan(kSeedSize, kPublicKeySize));
}

void SignMessage(std::span<uint8_t> signature, std::span<const uint8_t> message,
                 std::span<const uint8_t> secretKey) {
  StartCryptoLibrary();
  const Sexp key = Build("secret key", "(private-key(ecc(curve Ed25519)(flags eddsa)(q %b)(d %b)))",
                         static_cast<int>(kPublicKeySize), secretKey.data() + kSeedSize,
                         static_cast<int>(kSeedSize), secretKey.data());
  const Sexp data = MessageData(message);
  gcry_sexp_t value = nullptr;
  if (const gcry_error_t error = gcry_pk_sign(&value, data.get(), key.get()); error != 0) {
    Fail("cannot sign", error);
  }
  const Sexp signed_(value);
  Extract(signed_.get(), "r", signature.first(kHalfSignature));
  Extract(signed_.get(), "s", signature.subspan(kHalfSignature, kHalfSignature));
}

bool VerifyMessage(std::span<const uint8_t> signature, std::span<const uint8_t> message,
                   std::span<const uint8_t> publicKey) {
  StartCryptoLibrary();
  const Sexp key = Build("public key", "(public-key(ecc(curve Ed25519)(flags eddsa)(q %b)))",
                         static_cast<int>(kPublicKeySize), publicKey.data());
  const Sexp value = Build("signature", "(sig-val(eddsa(r %b)(s %b)))",
                           static_cast<int>(kHalfSignature), signature.data(),
                           static_cast<int>(kHalfSignature), signature.data() + kHalfSignature);
  const Sexp data = MessageData(message);
  return gcry_pk_verify(value.get(), data.get(), key.get()) == 0;
}

}  // namespace vrh
