#include "net/CGetWebTextThread.h"

#include "net/HttpGet.h"
#include "net/PublishedSignature.h"

namespace vrh {

// The text is a published file, named by the address's last part: with trusted keys, its
// signature is checked before the text is kept.
void CGetWebTextThread::Execute() {
  BodyBuffer body = FetchWithItsSignature([this] {
    PublishedSignature signature(m_state.deployment.publicKeys,
                                 m_url.substr(m_url.rfind('/') + 1));
    TransferOptions options = MakeTransferOptions();
    signature.FetchOverHttp(m_url, options);
    signature.Watch(options);
    BodyBuffer fetched = HttpGet(m_url, options);
    signature.Check(fetched, static_cast<size_t>(fetched.Size()));
    return fetched;
  });
  std::string text;
  while (body.Remaining() > 0) {
    const std::span<const uint8_t> bytes = body.Peek();
    text.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    body.Consume(bytes.size());
  }
  Text = std::move(text);
}

}  // namespace vrh
