/*
 * Serves a file's bytes through Peek and Consume from one 256 KiB buffer, refilled only once every
 * byte in it has been consumed.
 */
#include "core/FileSource.h"

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "core/Errors.h"

namespace vrh {

FileSource::FileSource(const std::filesystem::path& path)
    : m_file(OpenFile(path, "rb")),
      m_buffer(std::make_unique_for_overwrite<uint8_t[]>(kBufferSize)) {
  if (!m_file)
    throw std::system_error(errno, std::generic_category(), "cannot open " + path.string());
  m_size = std::filesystem::file_size(path);
  std::setvbuf(m_file.get(), nullptr, _IONBF, 0);  // the buffer here is the only one
}

std::span<const uint8_t> FileSource::Peek() {
  // Refills only when the buffer is used up; a refill of zero bytes without error is end of file
  // and gives an empty span.
  if (m_pos == m_end) {
    m_pos = 0;
    m_end = std::fread(m_buffer.get(), 1, kBufferSize, m_file.get());
    if (m_end == 0 && std::ferror(m_file.get())) throw ReadError("cannot read the file");
  }
  return {m_buffer.get() + m_pos, m_end - m_pos};
}

void FileSource::Consume(size_t n) {
  // Clamped to what the last Peek returned, so Consume never moves past the buffered bytes.
  m_pos += std::min(n, m_end - m_pos);
}

}  // namespace vrh
