#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>

#include "core/ByteSource.h"
#include "core/FileHandle.h"

namespace vrh {

// The bytes of a file, read through a fixed buffer: a file of any size costs the same memory.
class FileSource : public ByteSource {
 public:
  // std::system_error naming the path when the file cannot be opened.
  explicit FileSource(const std::filesystem::path& path);

  // The file's size when it was opened.
  size_t Size() const { return m_size; }

  // ReadError when the file cannot be read.
  std::span<const uint8_t> Peek() override;
  void Consume(size_t n) override;

 private:
  static constexpr size_t kBufferSize = size_t{256} * 1024;

  UniqueFile m_file;
  size_t m_size = 0;
  std::unique_ptr<uint8_t[]> m_buffer;
  size_t m_pos = 0;
  size_t m_end = 0;
};

}  // namespace vrh
