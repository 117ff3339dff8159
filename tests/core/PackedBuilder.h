#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/CStream.h"

namespace vrh::test {

// Writes packed-tree fields and remembers where each file's content ends, so a test knows
// which files a cut stream has completed.
class Packed {
 public:
  Packed& Root(std::string_view root) {
    m_stream.WriteString(root);
    return *this;
  }
  Packed& Record(std::string_view name, int32_t nested) {
    m_stream.WriteString(name);
    m_stream.WriteInt(nested);
    return *this;
  }
  Packed& Files(int32_t count) {
    m_stream.WriteInt(count);
    return *this;
  }
  Packed& File(std::string_view dir, std::string_view name, std::string_view content) {
    m_stream.WriteString(dir);
    m_stream.WriteString(name);
    m_stream.WriteInt(static_cast<int32_t>(content.size()));
    m_stream.Write(content.data(), content.size());
    m_fileEnds.push_back(
        {m_stream.Size(), std::string(dir) + std::string(name), std::string(content)});
    return *this;
  }
  Packed& Raw(std::string_view bytes) {
    m_stream.Write(bytes.data(), bytes.size());
    return *this;
  }

  // The first size bytes, position 0.
  CStream Stream(size_t size = SIZE_MAX) const {
    const auto& bytes = m_stream.Bytes();
    return CStream(std::span(bytes.data(), std::min(size, bytes.size())));
  }
  size_t Size() const { return m_stream.Size(); }

  struct FileEnd {
    size_t end;
    std::string path;  // package spelling, '\' separated
    std::string content;
  };
  const std::vector<FileEnd>& FileEnds() const { return m_fileEnds; }

 private:
  CStream m_stream;
  std::vector<FileEnd> m_fileEnds;
};

}  // namespace vrh::test
