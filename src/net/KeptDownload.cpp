/*
 * Keeps a partial HTTP body on disk behind a head made of the magic and format byte, the file's
 * length and its validator, so that a later transfer can resume it. The constructor reads that
 * head back: a file that does not parse, or that holds more bytes than its length, is removed, and
 * a complete body is cut by one byte. Begin writes a new head in place of the old file, Continue
 * reopens the same path to read it back and append to it, and Discard removes the file and zeroes
 * the fields.
 */
#include "net/KeptDownload.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>
#include <system_error>
#include <vector>

#include "core/Errors.h"
#include "core/FileHandle.h"
#include "core/LauncherFiles.h"
#include "core/LittleEndian.h"

namespace vrh {
namespace {

namespace fs = std::filesystem;

// 8 bytes of magic and format byte, 8 bytes of length and 2 bytes of validator length, which makes
// 18 bytes before the validator.
constexpr size_t kFixedHead = 8 + 8 + 2;

// Appends the low `bytes` bytes of value, least significant first: 0x0102 written with 2 bytes
// gives 02 01.
void PutLittleEndian(std::vector<uint8_t>& out, uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

[[noreturn]] void CannotKeep(const fs::path& path) {
  throw FileCreateError("cannot keep the download in " + path.string() + ": " +
                        std::generic_category().message(errno));
}

}  // namespace

KeptDownload::KeptDownload(const fs::path& programDir, std::string_view publishedName)
    : m_path(programDir /
             (std::string(launcher_files::kKeptDownloadPrefix) + std::string(publishedName))) {
  std::error_code error;
  if (!fs::exists(m_path, error)) return;
  if (!Read() || m_size > m_file.length) {
    Discard();
  } else if (m_size == m_file.length) {
    // Leaves bodyStart + size - 1 bytes on disk: with a 30-byte head and a 100-byte file, 129
    // bytes remain and Size() becomes 99.
    fs::resize_file(m_path, static_cast<uintmax_t>(m_bodyStart + m_size - 1), error);
    if (error) Discard();
    m_size = error ? 0 : m_size - 1;
  }
}

// Only bytes 0x20 to 0x7e pass, so no control byte or line break is carried into the validator
// that is sent back.
bool IsUsableValidator(std::string_view validator) {
  return !validator.empty() && validator.size() <= KeptDownload::kMaxValidator &&
         std::ranges::all_of(validator, [](char c) { return c >= 0x20 && c < 0x7f; });
}

bool KeptDownload::Read() {
  const UniqueFile file = OpenFile(m_path, "rb");
  std::vector<uint8_t> head(kFixedHead);
  if (!file || std::fread(head.data(), 1, head.size(), file.get()) != head.size() ||
      std::string_view(reinterpret_cast<const char*>(head.data()), kMagic.size()) != kMagic) {
    return false;
  }
  const uint64_t length = le::GetUint64(head.data() + 8);
  std::string validator(le::GetUint16(head.data() + 16), '\0');
  std::error_code error;
  const uintmax_t fileSize = fs::file_size(m_path, error);
  // A length above INT64_MAX would not fit the signed fields it is stored in.
  if (error || length == 0 || length > INT64_MAX ||
      std::fread(validator.data(), 1, validator.size(), file.get()) != validator.size() ||
      !IsUsableValidator(validator)) {
    return false;
  }
  m_bodyStart = static_cast<int64_t>(kFixedHead + validator.size());
  m_file = {std::move(validator), static_cast<int64_t>(length)};
  m_size = static_cast<int64_t>(fileSize) - m_bodyStart;
  return true;
}

std::unique_ptr<ScratchFile> KeptDownload::Continue() const {
  std::unique_ptr<ScratchFile> file = ScratchFile::Keep(m_path);
  if (!file) CannotKeep(m_path);
  return file;
}

std::unique_ptr<ScratchFile> KeptDownload::Begin(const ServerFile& file) {
  Discard();
  std::vector<uint8_t> head(kMagic.begin(), kMagic.end());
  PutLittleEndian(head, static_cast<uint64_t>(file.length), 8);
  PutLittleEndian(head, file.validator.size(), 2);
  head.insert(head.end(), file.validator.begin(), file.validator.end());
  std::unique_ptr<ScratchFile> kept = Continue();
  if (!kept->Append(head)) CannotKeep(m_path);
  m_file = file;
  m_bodyStart = static_cast<int64_t>(head.size());
  return kept;
}

void KeptDownload::Discard() {
  std::error_code error;
  fs::remove(m_path, error);
  m_file = {};
  m_bodyStart = 0;
  m_size = 0;
}

}  // namespace vrh
