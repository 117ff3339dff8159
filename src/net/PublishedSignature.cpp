/*
 * Fetches a published file's detached signature and checks the file against it as the file's bytes
 * are observed. Take sorts the signature by its version: a block signature is verified at once and
 * drives a BlockChecker, while a whole-file one is kept and the file's bytes go to a background
 * digest. Watch resets the state of each transfer and puts this object between the transfer and
 * the consumer. Received collects head bytes until Locate tells where the file lies, and FileBytes
 * then feeds only that range. Check, once the transfer has ended, requires that exactly the bytes
 * about to be used were observed.
 */
#include "net/PublishedSignature.h"

#include <algorithm>
#include <utility>

#include "core/Errors.h"
#include "core/UpdateProtocol.h"
#include "net/FrameExchange.h"
#include "net/HttpGet.h"

namespace vrh {

PublishedSignature::PublishedSignature(std::span<const PublicKey> trusted,
                                       std::string publishedName, Locate locate)
    : m_trusted(trusted), m_name(std::move(publishedName)), m_locate(std::move(locate)) {}

void PublishedSignature::FetchOverHttp(const std::string& fileUrl,
                                       const TransferOptions& options) {
  if (!Required()) return;
  const std::string url = fileUrl + std::string(kSignatureSuffix);
  std::vector<uint8_t> signature;
  try {
    signature = Bytes(HttpGet(url, SignatureOptions(options)));
  } catch (const NetError& error) {
    // Missing always throws, so Take runs only with a signature that was actually fetched.
    Missing(url, error);
  }
  Take(std::move(signature));
}

void PublishedSignature::FetchFromUpdateServer(const std::string& host, int port,
                                               const TransferOptions& options) {
  if (!Required()) return;
  CStream request = protocol::BeginFrame(protocol::kFetchSignature);
  request.WriteString(m_name);
  protocol::FinishFrame(request);
  std::vector<uint8_t> signature;
  try {
    signature = Bytes(ExchangeWithUpdateServer(host, port, request, SignatureOptions(options)));
  } catch (const NetError& error) {
    Missing("the update server " + host + ":" + std::to_string(port), error);
  }
  Take(std::move(signature));
}

void PublishedSignature::Take(std::vector<uint8_t> signature) {
  const uint8_t version = SignatureVersion(signature, m_name);
  if (version == kBlockSignatureVersion) {
    m_blocks.emplace(SignedBlocks::Verify(signature, m_name, m_trusted));
  } else if (version == kSignatureVersion) {
    m_signature = std::move(signature);
  } else {
    throw SignatureError("signature of " + m_name + " has the unknown format version " +
                         std::to_string(version));
  }
}

void PublishedSignature::Watch(TransferOptions& options, BodyObserver* consumer) {
  if (!Required()) {
    options.observer = consumer;
    return;
  }
  m_consumer = consumer;
  options.observer = this;
  m_head.clear();
  m_range.reset();
  m_observed = 0;
  m_digest.reset();  // before the message it feeds
  if (m_blocks) {
    m_checker.emplace(*m_blocks, [this](std::span<const uint8_t> block) {
      if (m_consumer) m_consumer->Received(block);
    });
    // A Locate may read up to kMaxHead bytes before the file starts: for a 10 MiB file the limit
    // becomes 10 MiB + 64 KiB.
    const uint64_t head = m_locate ? kMaxHead : 0;
    // Capping at INT64_MAX - head keeps allowed + head inside int64_t.
    const uint64_t allowed =
        std::min<uint64_t>(m_blocks->FileSize(), std::numeric_limits<int64_t>::max() - head);
    options.maxBodyBytes = std::min(options.maxBodyBytes, static_cast<int64_t>(allowed + head));
    return;
  }
  m_message.emplace(m_name);
  m_digest.emplace(*m_message);
  // A whole-file signature shows the consumer nothing until Check, and then reads the kept body,
  // so the body has to be kept.
  if (consumer) options.keepBody = true;
}

void PublishedSignature::Received(std::span<const uint8_t> bytes) {
  if (m_range) return FileBytes(bytes);
  // Once the head has reached kMaxHead without a range, m_range stays unset and Check throws.
  if (m_head.size() >= kMaxHead) return;
  m_head.insert(m_head.end(), bytes.begin(), bytes.end());
  // Locate is given the whole head each time, because its fields can span several chunks.
  m_range = LocateFile(m_head);
  if (!m_range) return;
  // Only a Locate gives a real size; the default FileRange has the largest uint64_t as its size.
  if (m_blocks && m_locate && m_range->size != m_blocks->FileSize()) {
    throw SignatureError("signature does not match " + m_name + ": the file was announced with " +
                         std::to_string(m_range->size) + " bytes, signed with " +
                         std::to_string(m_blocks->FileSize()));
  }
  const std::vector<uint8_t> head = std::exchange(m_head, {});
  // Head bytes past the file's start are already part of the file.
  if (m_range->start < head.size()) FileBytes(std::span(head).subspan(m_range->start));
}

std::optional<PublishedSignature::FileRange> PublishedSignature::LocateFile(
    std::span<const uint8_t> head) const {
  return m_locate ? m_locate(head) : FileRange{};
}

void PublishedSignature::FileBytes(std::span<const uint8_t> bytes) {
  // Bytes past the range are dropped: with a size of 100, 90 already observed and a 30-byte chunk,
  // only 10 bytes are taken.
  const uint64_t take = std::min<uint64_t>(bytes.size(), m_range->size - m_observed);
  bytes = bytes.first(static_cast<size_t>(take));
  m_observed += take;
  if (m_checker) {
    m_checker->Update(bytes);
  } else {
    m_digest->Feed(bytes);
  }
}

// What was observed must be exactly the bytes the caller is about to use.
void PublishedSignature::Check(BodyBuffer& body, size_t size) {
  if (!Required()) return;
  if (!m_range) m_range = LocateFile(m_head);  // an empty body shows the observer nothing
  // The range must start where the body now stands, and exactly size bytes must have been
  // observed, so the bytes checked are the bytes used.
  if (!m_range || m_range->start != static_cast<uint64_t>(body.Offset()) || m_observed != size) {
    throw SignatureError("signature of " + m_name + " not checked: the file's place in the " +
                         "answer could not be told");
  }
  if (m_checker) return m_checker->Finish();
  // The digest is finished before Verify reads the message that it feeds.
  m_digest->Finish();
  m_message->Verify(m_signature, m_trusted);
  if (m_consumer) ShowBody(body, size);
}

void PublishedSignature::ShowBody(BodyBuffer& body, size_t size) {
  const int64_t start = body.Offset();
  // Hands the body over in the pieces Peek yields, then rewinds to start so that the caller reads
  // from where it was.
  for (size_t left = size; left > 0;) {
    const std::span<const uint8_t> view = body.Peek();
    if (view.empty()) throw ReadError("the downloaded file was not kept");
    const size_t take = std::min(view.size(), left);
    m_consumer->Received(view.first(take));
    body.Consume(take);
    left -= take;
  }
  body.Rewind(start);
}

TransferOptions PublishedSignature::SignatureOptions(const TransferOptions& options) {
  TransferOptions small = options;
  // A negative limit counts as 0.
  small.maxBodyBytes = static_cast<int64_t>(
      MaxBlockSignatureSize(static_cast<uint64_t>(std::max<int64_t>(options.maxBodyBytes, 0))));
  small.progress = nullptr;
  small.observer = nullptr;
  small.keepBody = true;
  return small;
}

std::vector<uint8_t> PublishedSignature::Bytes(BodyBuffer body) {
  std::vector<uint8_t> bytes;
  // Copies the body out piece by piece until Peek returns an empty view.
  for (auto view = body.Peek(); !view.empty(); view = body.Peek()) {
    bytes.insert(bytes.end(), view.begin(), view.end());
    body.Consume(view.size());
  }
  return bytes;
}

void PublishedSignature::Missing(const std::string& source, const NetError& error) const {
  // The network failure is turned into a SignatureError, so a missing signature fails in the same
  // way as any other signature failure.
  throw SignatureError("signature of " + m_name + " missing: " + source + ": " + error.what());
}

}  // namespace vrh
