#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/Signature.h"
#include "net/BackgroundDigest.h"
#include "net/BodyBuffer.h"
#include "net/Transfer.h"

namespace vrh {

// The check of one published file against its detached signature (core/Signature.h), fetched
// from the same source as the file. The file is hashed as it arrives, on a thread of its own
// (this object observes the file's transfer), so checking adds no pass over it; the check itself comes once the file is
// whole and before anything of it is used. With no trusted keys it does nothing at all: nothing
// is hashed or fetched, everything passes. Every failure is a SignatureError whose text says
// "signature".
//
//   PublishedSignature signature(state.deployment.publicKeys, "VRH_SERVER_ADDRESS.TXT");
//   options.observer = signature.Observer();
//   BodyBuffer body = HttpGet(url, options);
//   signature.CheckOverHttp(body, body.Size(), url, options);
class PublishedSignature : public BodyObserver {
 public:
  // Where the file lies in the body that carries it.
  struct FileRange {
    size_t start = 0;
    uint64_t size = std::numeric_limits<uint64_t>::max();
  };
  // The file's range, told from the body's first bytes; none while they do not tell yet.
  using Locate = std::function<std::optional<FileRange>(std::span<const uint8_t> head)>;
  // A body that is the file, as over HTTP.
  static std::optional<FileRange> WholeBody(std::span<const uint8_t>) { return FileRange{}; }

  PublishedSignature(std::span<const PublicKey> trusted, std::string publishedName,
                     Locate locate = WholeBody);
  PublishedSignature(const PublishedSignature&) = delete;
  PublishedSignature& operator=(const PublishedSignature&) = delete;

  bool Required() const { return !m_trusted.empty(); }
  // The observer for the file's transfer; none without trusted keys.
  BodyObserver* Observer() { return Required() ? this : nullptr; }
  void Received(std::span<const uint8_t> bytes) override;

  // The next size bytes of body are the published file, observed as it arrived; its signature
  // is url + ".sig".
  void CheckOverHttp(const BodyBuffer& body, size_t size, const std::string& url,
                     const TransferOptions& options);
  // As CheckOverHttp, the signature from the update server (command kFetchSignature).
  void CheckFromUpdateServer(const BodyBuffer& body, size_t size, const std::string& host, int port,
                             const TransferOptions& options);

 private:
  // Head bytes kept while the file's start is not known; a body whose fields run longer is
  // not one a signature is checked against.
  static constexpr size_t kMaxHead = size_t{64} * 1024;

  // The transfer settings for a signature: no progress shown, nothing observed, a small limit.
  static TransferOptions SignatureOptions(const TransferOptions& options);
  static std::vector<uint8_t> Bytes(BodyBuffer body);
  void Hash(std::span<const uint8_t> bytes);
  void Check(const BodyBuffer& body, size_t size, std::span<const uint8_t> signature);
  [[noreturn]] void Missing(const std::string& source, const NetError& error) const;

  std::span<const PublicKey> m_trusted;
  std::string m_name;
  Locate m_locate;
  std::vector<uint8_t> m_head;
  std::optional<FileRange> m_range;
  uint64_t m_hashed = 0;
  std::optional<SignedMessage> m_message;    // only when keys are trusted
  std::optional<BackgroundDigest> m_digest;  // feeds m_message; ends before it
};

}  // namespace vrh
