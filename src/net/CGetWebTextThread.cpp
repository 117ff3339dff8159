#include "net/CGetWebTextThread.h"

#include "net/HttpGet.h"

namespace vrh {

void CGetWebTextThread::Execute() {
  BodyBuffer body = HttpGet(m_url, transferOptions());
  std::string text;
  while (body.Remaining() > 0) {
    const std::span<const uint8_t> bytes = body.Peek();
    text.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    body.Consume(bytes.size());
  }
  Text = std::move(text);
}

}  // namespace vrh
