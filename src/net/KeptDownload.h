#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/ScratchFile.h"

namespace vrh {

// What tells a file on a web server from another version of it: its validator (the ETag, else
// the Last-Modified date) and its length.
struct ServerFile {
  std::string validator;
  int64_t length = 0;
};

// A validator that can be kept and sent back: printable ASCII, up to KeptDownload::kMaxValidator.
bool IsUsableValidator(std::string_view validator);

// The bytes of a package received so far over HTTP, kept in the program directory under
// launcher_files::kKeptDownloadPrefix and its published name (".vrh-resume-vrh12.ecd") with what
// identifies the file on the server, so that a transfer cut short goes on from where it stopped,
// later in the same run or in the next one (HttpGet with TransferOptions::kept). The start-up
// sweep leaves it while the installation still needs that version (SweepLeftovers).
//
// File: "VRHKEPT" and the format byte 1; the length (8 bytes, least significant first); the
// validator's length (2 bytes) and the validator; then the body's bytes as they arrived.
class KeptDownload {
 public:
  static constexpr size_t kMaxValidator = 1024;

  // Reads what is kept for publishedName; a file that is no kept body, or holds more than its
  // length, is removed. When the whole body is kept, its last byte is let go, so that the
  // server is asked, for that byte, whether the file is still the same.
  KeptDownload(const std::filesystem::path& programDir, std::string_view publishedName);

  // The body's bytes kept (0: none), and the file they belong to.
  int64_t Size() const { return m_size; }
  const ServerFile& File() const { return m_file; }
  // Where the body starts in the file the two calls below return.
  int64_t BodyStart() const { return m_bodyStart; }

  // The file holding the kept bytes, to read them back and append what follows.
  // FileCreateError when it cannot be opened.
  std::unique_ptr<ScratchFile> Continue() const;
  // Keeps the body of file from its start, in place of what was kept. FileCreateError when the
  // file cannot be written.
  std::unique_ptr<ScratchFile> Begin(const ServerFile& file);
  // Removes what is kept, if anything.
  void Discard();

 private:
  static constexpr std::string_view kMagic{"VRHKEPT\x01", 8};

  // False when the file is no kept body.
  bool Read();

  std::filesystem::path m_path;
  ServerFile m_file;
  int64_t m_bodyStart = 0;
  int64_t m_size = 0;
};

}  // namespace vrh
