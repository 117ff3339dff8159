/*
 * Keeps a response body in memory until it would pass kMemoryLimit, then moves it to a scratch
 * file and reads it back through a window of at most kWindowSize bytes. m_size counts every
 * appended byte, whether kept or not, and m_readOffset moves from 0 to m_size as Peek and Consume
 * read. In memory, m_bytes is the whole body; once spilled, it is only the window starting at
 * m_windowOffset. m_fileStart shifts every offset into a continued file.
 */
#include "net/BodyBuffer.h"

#include <algorithm>
#include <cerrno>
#include <string>
#include <system_error>
#include <utility>

#include "core/Errors.h"

namespace vrh {
namespace {

[[noreturn]] void Fail(const std::string& what) {
  // The message uses errno as left by the failed call, so this must run right after that call.
  throw FileCreateError(what + ": " + std::generic_category().message(errno));
}

}  // namespace

BodyBuffer::BodyBuffer(std::filesystem::path spillDir, BodyObserver* observer, bool keep)
    : m_spillDir(std::move(spillDir)), m_observer(observer), m_keep(keep) {
  if (m_spillDir.empty()) m_spillDir = ".";
}

void BodyBuffer::Expect(int64_t size) {
  if (!m_keep) return;
  // For example, an announced 10 MiB body is above the 8 MiB limit and spills before any byte
  // comes, so memory never holds it.
  if (size > static_cast<int64_t>(kMemoryLimit)) {
    SpillToFile();
  } else if (!m_file && size > 0) {
    m_bytes.reserve(static_cast<size_t>(size));
  }
}

void BodyBuffer::Append(std::span<const uint8_t> bytes) {
  if (m_observer) m_observer->Received(bytes);
  m_size += static_cast<int64_t>(bytes.size());
  if (!m_keep) return;
  // Spills when this piece would pass the limit: with 8 MiB minus 1 byte held, a 2-byte piece
  // sends both the held bytes and the piece to the file.
  if (!m_file && m_bytes.size() + bytes.size() > kMemoryLimit) SpillToFile();
  if (m_file) {
    WriteToFile(bytes);
  } else {
    m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
  }
}

void BodyBuffer::Continue(std::unique_ptr<ScratchFile> file, int64_t start, int64_t size) {
  m_file = std::move(file);
  m_fileStart = start;
  // m_size starts at the bytes already in the file, so each later Append counts on from there.
  m_size = size;
  m_keep = true;
  m_bytes.clear();
  Rewind();
}

void BodyBuffer::Replay(const std::function<void(int64_t shown)>& shown) {
  Rewind();
  while (Remaining() > 0) {
    const std::span<const uint8_t> view = Peek();
    if (m_observer) m_observer->Received(view);
    Consume(view.size());
    // shown gets the running offset. For example, a spilled 100000-byte body gives 65536, then
    // 100000; a body in memory is shown in one piece.
    shown(m_readOffset);
  }
  Rewind();
}

void BodyBuffer::Rewind(int64_t offset) {
  // The offset is clamped: one past the end reads as empty, and a negative one reads from the
  // start.
  m_readOffset = std::clamp<int64_t>(offset, 0, m_size);
  if (m_file) {
    // Dropping the window makes the next Peek reload from the file at the new offset.
    m_bytes.clear();
    m_windowOffset = m_readOffset;
  }
}

std::span<const uint8_t> BodyBuffer::Peek() {
  if (!m_keep) return {};
  // In memory, m_bytes is the whole body, so the view is everything from m_readOffset on.
  if (!m_file) return std::span<const uint8_t>(m_bytes).subspan(static_cast<size_t>(m_readOffset));
  const int64_t windowEnd = m_windowOffset + static_cast<int64_t>(m_bytes.size());
  // A new window is read only when the current one is used up. For example, with 100000 bytes the
  // first read takes 65536 and the second takes the remaining 34464.
  if (m_readOffset == windowEnd && m_readOffset < m_size) {
    m_bytes.resize(static_cast<size_t>(std::min<int64_t>(kWindowSize, m_size - m_readOffset)));
    if (!m_file->ReadAt(m_fileStart + m_readOffset, m_bytes)) {
      throw ReadError("cannot read back the downloaded data");
    }
    m_windowOffset = m_readOffset;
  }
  return std::span<const uint8_t>(m_bytes).subspan(
      static_cast<size_t>(m_readOffset - m_windowOffset));
}

void BodyBuffer::Consume(size_t n) {
  // Consuming past the end stops at m_size.
  m_readOffset = std::min(m_size, m_readOffset + static_cast<int64_t>(n));
}

void BodyBuffer::SpillToFile() {
  if (m_file) return;
  m_file = ScratchFile::Create(m_spillDir);
  if (!m_file) Fail("cannot create a temporary file in " + m_spillDir.string());
  // The bytes held in memory are written first, so the file starts with the body's beginning;
  // m_bytes is left empty to serve as the window.
  std::vector<uint8_t> held = std::exchange(m_bytes, {});
  WriteToFile(held);
}

void BodyBuffer::WriteToFile(std::span<const uint8_t> bytes) {
  if (!m_file->Append(bytes)) Fail("cannot write the downloaded data to " + m_spillDir.string());
}

}  // namespace vrh
