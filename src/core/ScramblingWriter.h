#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>

#include "core/ByteSink.h"

namespace vrh {

// Writes the scrambled form (CStream.h) of everything written to it into a file as the bytes
// come, through fixed buffers: a package of any size is written with the same memory. Every
// chunk but the last is full, so the result reads back exactly like CStream::Scramble's.
class ScramblingWriter : public ByteSink {
 public:
  explicit ScramblingWriter(std::FILE* out);

  // FileCreateError when the file cannot take the bytes.
  size_t Write(const void* data, size_t size) override;
  // Writes the last, possibly short, chunk and flushes the file; nothing may be written after
  // it. FileCreateError when the file cannot take the bytes.
  void Finish();

  size_t PlainSize() const { return m_plainSize; }
  size_t ScrambledSize() const { return m_scrambledSize; }

 private:
  static constexpr size_t kBufferSize = size_t{256} * 1024;

  // Scrambles what the plain buffer holds (all of it when final) and writes it out.
  void Flush(bool final);

  std::FILE* m_out;
  std::unique_ptr<uint8_t[]> m_plain;
  size_t m_held = 0;
  std::unique_ptr<uint8_t[]> m_scrambled;
  size_t m_plainSize = 0;
  size_t m_scrambledSize = 0;
};

}  // namespace vrh
