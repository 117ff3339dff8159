#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "core/ByteSource.h"
#include "net/Transfer.h"
#include "platform/ScratchFile.h"

namespace vrh {

// Holds a response body while it arrives, then reads it back from the start. A body up to
// kMemoryLimit stays in memory; a larger one goes to an unnamed temporary file in spillDir (the
// directory of what the body will become, so it uses that file system), so memory stays flat
// whatever the body's size. The file disappears with the object, even after a crash.
// FileCreateError when the temporary file cannot be created or written.
class BodyBuffer : public ByteSource {
 public:
  static constexpr size_t kMemoryLimit = size_t{8} << 20;

  // An empty spillDir means the current directory. An observer is shown each appended piece.
  // A body not kept is only counted, and reads as empty: what it holds goes to the observer
  // alone.
  explicit BodyBuffer(std::filesystem::path spillDir, BodyObserver* observer = nullptr,
                      bool keep = true);
  BodyBuffer(BodyBuffer&&) noexcept = default;
  BodyBuffer& operator=(BodyBuffer&&) noexcept = default;

  // The size announced by the peer: a body larger than kMemoryLimit goes to the file at once.
  void Expect(int64_t size);
  void Append(std::span<const uint8_t> bytes);
  int64_t Size() const { return m_size; }

  // Before the first Append: the body goes on in file, whose bytes from start on are its first
  // size bytes (a kept download, see KeptDownload); what arrives is appended there, and the
  // body is kept.
  void Continue(std::unique_ptr<ScratchFile> file, int64_t start, int64_t size);
  // Shows the observer the bytes held so far, in order, read back from the file; after each
  // piece calls shown(the bytes shown so far), which may throw to stop.
  void Replay(const std::function<void(int64_t shown)>& shown);

  // Starts reading at byte offset (0: the first); call after the last Append.
  void Rewind(int64_t offset = 0);
  // Bytes not yet consumed, and the offset of the next one.
  int64_t Remaining() const { return m_size - m_readOffset; }
  int64_t Offset() const { return m_readOffset; }

  std::span<const uint8_t> Peek() override;
  void Consume(size_t n) override;

 private:
  static constexpr size_t kWindowSize = size_t{64} * 1024;

  void SpillToFile();
  void WriteToFile(std::span<const uint8_t> bytes);

  std::filesystem::path m_spillDir;
  BodyObserver* m_observer;
  bool m_keep;
  std::unique_ptr<ScratchFile> m_file;  // set once the body spilled
  std::vector<uint8_t> m_bytes;         // the body in memory, or the read window over the file
  int64_t m_fileStart = 0;  // where the body starts in m_file
  int64_t m_size = 0;
  int64_t m_readOffset = 0;    // of the next byte Peek returns
  int64_t m_windowOffset = 0;  // of m_bytes[0], when reading from the file
};

}  // namespace vrh
