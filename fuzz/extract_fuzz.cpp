#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <string>
#include <system_error>

#include "core/CDirectory.h"
#include "core/CStream.h"
#include "core/Errors.h"

namespace {

// Each input unpacks into parent/base; nothing else may ever appear in parent, so a write that
// escapes the base shows up there. Removed at a normal exit, kept after a crash.
class ParentDir {
 public:
  ParentDir() {
    std::string pattern = std::filesystem::temp_directory_path() / "vrh-extract-fuzz-XXXXXX";
    if (!mkdtemp(pattern.data())) std::abort();
    m_path = pattern;
  }
  ~ParentDir() {
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
  }
  ParentDir(const ParentDir&) = delete;
  ParentDir& operator=(const ParentDir&) = delete;

  const std::filesystem::path& path() const { return m_path; }

 private:
  std::filesystem::path m_path;
};

const std::filesystem::path& Parent() {
  static const ParentDir parent;
  return parent.path();
}

}  // namespace

// Unscrambles any bytes and unpacks them as a package. A package may only fail with the
// extraction's own errors, and must write below its base directory only.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::filesystem::path base = Parent() / "base";
  std::filesystem::create_directory(base);
  vrh::CStream stream(std::span(data, size));
  stream.Unscramble();
  try {
    vrh::CDirectory().ExtractPackage(stream, base);
  } catch (const vrh::ReadError&) {
  } catch (const vrh::FileCreateError&) {
  } catch (const vrh::UnsafePathError&) {
  }
  std::filesystem::remove_all(base);
  if (!std::filesystem::is_empty(Parent())) std::abort();
  return 0;
}
