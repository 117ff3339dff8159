/*
 * Gathers the bytes written to it in a fixed plain buffer, and each time the buffer fills,
 * scrambles the whole chunks it holds into a second buffer sized by MaxScrambledSize and appends
 * them to the file. Finish scrambles what is left, including a short last chunk, and flushes the
 * file.
 */
#include "core/ScramblingWriter.h"

#include <algorithm>
#include <cstring>

#include "core/Errors.h"
#include "core/Scrambling.h"

namespace vrh {

ScramblingWriter::ScramblingWriter(std::FILE* out)
    : m_out(out),
      m_plain(std::make_unique_for_overwrite<uint8_t[]>(kBufferSize)),
      m_scrambled(std::make_unique_for_overwrite<uint8_t[]>(MaxScrambledSize(kBufferSize))) {}

size_t ScramblingWriter::Write(const void* data, size_t size) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  for (size_t left = size; left > 0;) {
    // Copies in pieces no larger than the free part of the plain buffer, so a write of any size
    // uses the same buffer.
    const size_t take = std::min(left, kBufferSize - m_held);
    std::memcpy(m_plain.get() + m_held, bytes, take);
    m_held += take;
    bytes += take;
    left -= take;
    // Not final: only whole chunks leave, and fewer than kMaxChunk bytes stay held, so the next
    // pass has room again.
    if (m_held == kBufferSize) Flush(false);
  }
  // Counts bytes accepted, including those still held and not yet scrambled.
  m_plainSize += size;
  return size;
}

void ScramblingWriter::Finish() {
  Flush(true);
  if (std::fflush(m_out) != 0) throw FileCreateError("cannot write the package");
}

void ScramblingWriter::Flush(bool final) {
  const ScrambleStep step = ScrambleChunks({m_plain.get(), m_held}, m_scrambled.get(), final);
  // On a short write the held bytes and m_scrambledSize are left as they were, because the throw
  // comes before they are updated.
  if (std::fwrite(m_scrambled.get(), 1, step.written, m_out) != step.written) {
    throw FileCreateError("cannot write the package");
  }
  m_scrambledSize += step.written;
  // Less than one chunk is left over; it starts the next one.
  m_held -= step.plainUsed;
  std::memmove(m_plain.get(), m_plain.get() + step.plainUsed, m_held);
}

}  // namespace vrh
