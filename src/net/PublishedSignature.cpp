#include "net/PublishedSignature.h"

#include <algorithm>
#include <utility>

#include "core/UpdateProtocol.h"
#include "net/FrameExchange.h"
#include "net/HttpGet.h"

namespace vrh {
namespace {

// A signature file has a fixed size; anything much longer is not one and is not read.
constexpr int64_t kMaxSignatureBytes = 4096;

}  // namespace

PublishedSignature::PublishedSignature(std::span<const PublicKey> trusted,
                                       std::string publishedName, Locate locate)
    : m_trusted(trusted), m_name(std::move(publishedName)), m_locate(std::move(locate)) {
  if (!Required()) return;
  m_message.emplace(m_name);
  m_digest.emplace(*m_message);
}

void PublishedSignature::Received(std::span<const uint8_t> bytes) {
  if (m_range) return Hash(bytes);
  if (m_head.size() >= kMaxHead) return;
  m_head.insert(m_head.end(), bytes.begin(), bytes.end());
  m_range = m_locate(m_head);
  if (!m_range) return;
  const std::vector<uint8_t> head = std::exchange(m_head, {});
  if (m_range->start < head.size()) Hash(std::span(head).subspan(m_range->start));
}

void PublishedSignature::Hash(std::span<const uint8_t> bytes) {
  const uint64_t take = std::min<uint64_t>(bytes.size(), m_range->size - m_hashed);
  m_digest->Feed(bytes.first(static_cast<size_t>(take)));
  m_hashed += take;
}

void PublishedSignature::CheckOverHttp(const BodyBuffer& body, size_t size, const std::string& url,
                                       const TransferOptions& options) {
  if (!Required()) return;
  const std::string signatureUrl = url + std::string(kSignatureSuffix);
  std::vector<uint8_t> signature;
  try {
    signature = Bytes(HttpGet(signatureUrl, SignatureOptions(options)));
  } catch (const NetError& error) {
    Missing(signatureUrl, error);
  }
  Check(body, size, signature);
}

void PublishedSignature::CheckFromUpdateServer(const BodyBuffer& body, size_t size,
                                               const std::string& host, int port,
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
  Check(body, size, signature);
}

TransferOptions PublishedSignature::SignatureOptions(const TransferOptions& options) {
  TransferOptions small = options;
  small.maxBodyBytes = kMaxSignatureBytes;
  small.progress = nullptr;
  small.observer = nullptr;
  small.keepBody = true;
  return small;
}

std::vector<uint8_t> PublishedSignature::Bytes(BodyBuffer body) {
  std::vector<uint8_t> bytes;
  for (auto view = body.Peek(); !view.empty(); view = body.Peek()) {
    bytes.insert(bytes.end(), view.begin(), view.end());
    body.Consume(view.size());
  }
  return bytes;
}

// What was hashed must be exactly the bytes the caller is about to use.
void PublishedSignature::Check(const BodyBuffer& body, size_t size,
                               std::span<const uint8_t> signature) {
  if (!m_range) m_range = m_locate(m_head);  // an empty body shows the observer nothing
  if (!m_range || m_range->start != static_cast<uint64_t>(body.Offset()) || m_hashed != size) {
    throw SignatureError("signature of " + m_name + " not checked: the file's place in the " +
                         "answer could not be told");
  }
  m_digest->Finish();
  m_message->Verify(signature, m_trusted);
}

void PublishedSignature::Missing(const std::string& source, const NetError& error) const {
  throw SignatureError("signature of " + m_name + " missing: " + source + ": " + error.what());
}

}  // namespace vrh
