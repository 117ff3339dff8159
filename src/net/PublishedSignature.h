#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "core/BlockSignature.h"
#include "core/Signature.h"
#include "net/BackgroundDigest.h"
#include "net/BodyBuffer.h"
#include "net/Transfer.h"

namespace vrh {

// The check of one published file against its detached signature (core/Signature.h,
// core/BlockSignature.h), fetched from the same source before the file. With no trusted keys it
// does nothing at all: nothing is fetched or hashed, everything passes, and the file's bytes go
// straight to the consumer. Every failure is a SignatureError whose text says "signature".
//
// A block signature (format 3, what vrhtool makes) is checked the moment it arrives; then, as
// the file arrives, each block is checked once whole and only then handed to the consumer (the
// unpacker of a data patch), and the transfer is refused at the first byte past the signed
// length or the first block that does not match. A whole-file signature (format 2, from
// repositories signed before) can vouch for nothing before the file is whole: the file is hashed
// as it arrives (on a thread of its own), and the consumer is handed the kept body only once the
// signature has passed.
//
//   PublishedSignature signature(state.deployment.publicKeys, "vrh12.ecd");
//   signature.FetchOverHttp(url, options);
//   signature.Watch(options, &patch);  // the file's transfer goes through it
//   BodyBuffer body = HttpGet(url, options);
//   signature.Check(body, body.Size());
class PublishedSignature : public BodyObserver {
 public:
  // Where the file lies in the body that carries it.
  struct FileRange {
    size_t start = 0;
    uint64_t size = std::numeric_limits<uint64_t>::max();
  };
  // The file's range, told from the body's first bytes; none while they do not tell yet. An
  // empty Locate: the body is the file, as over HTTP.
  using Locate = std::function<std::optional<FileRange>(std::span<const uint8_t> head)>;

  PublishedSignature(std::span<const PublicKey> trusted, std::string publishedName,
                     Locate locate = {});
  PublishedSignature(const PublishedSignature&) = delete;
  PublishedSignature& operator=(const PublishedSignature&) = delete;

  bool Required() const { return !m_trusted.empty(); }

  // Fetches the signature, first: from fileUrl + ".sig", or from the update server (command
  // kFetchSignature). A block signature is checked at once.
  void FetchOverHttp(const std::string& fileUrl, const TransferOptions& options);
  void FetchFromUpdateServer(const std::string& host, int port, const TransferOptions& options);

  // After the fetch: sets the file's transfer to go through this check, with the consumer (if
  // any) shown the file's bytes as above. With a block signature the body is limited to the
  // signed length (and the head a Locate reads before it); with a whole-file one a consumer
  // needs the body kept. Each transfer of the file (a retry) starts with a Watch of its own.
  void Watch(TransferOptions& options, BodyObserver* consumer = nullptr);
  void Received(std::span<const uint8_t> bytes) override;

  // The transfer has ended: the next size bytes of body are the file, observed as they
  // arrived. SignatureError unless they are the signed file, whole; then, with a whole-file
  // signature, the consumer is shown them, and body is left where it was.
  void Check(BodyBuffer& body, size_t size);

 private:
  // Head bytes kept while the file's start is not known; a body whose fields run longer is
  // not one a signature is checked against.
  static constexpr size_t kMaxHead = size_t{64} * 1024;

  // The transfer settings for a signature: no progress shown, nothing observed, at most the
  // largest block signature of the largest file options allow.
  static TransferOptions SignatureOptions(const TransferOptions& options);
  static std::vector<uint8_t> Bytes(BodyBuffer body);
  void Take(std::vector<uint8_t> signature);
  std::optional<FileRange> LocateFile(std::span<const uint8_t> head) const;
  void FileBytes(std::span<const uint8_t> bytes);
  void ShowBody(BodyBuffer& body, size_t size);
  [[noreturn]] void Missing(const std::string& source, const NetError& error) const;

  std::span<const PublicKey> m_trusted;
  std::string m_name;
  Locate m_locate;
  BodyObserver* m_consumer = nullptr;
  std::vector<uint8_t> m_head;
  std::optional<FileRange> m_range;
  uint64_t m_observed = 0;
  // Format 3:
  std::optional<SignedBlocks> m_blocks;
  std::optional<BlockChecker> m_checker;
  // Format 2:
  std::vector<uint8_t> m_signature;
  std::optional<SignedMessage> m_message;
  std::optional<BackgroundDigest> m_digest;  // feeds m_message; ends before it
};

// Runs fetch, which fetches a file that is replaced in place (VRH.exe, a published text) after
// its signature, and runs it once more when the two disagree: a release published between the
// two fetches leaves the old signature beside the new file. `vrhtool publish` puts a file and
// its signature in place with two renames in a row; the try more comes a moment later, so that
// it finds them together even when the publishing process was held up between the two.
// Returns what fetch returns.
inline constexpr std::chrono::milliseconds kSignedPairRetryDelay{200};
template <typename Fetch>
auto FetchWithItsSignature(const Fetch& fetch) {
  try {
    return fetch();
  } catch (const SignatureError&) {
    std::this_thread::sleep_for(kSignedPairRetryDelay);
    return fetch();
  }
}

}  // namespace vrh
