#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "core/CDirectory.h"
#include "core/CStream.h"
#include "core/Errors.h"
#include "core/PackagePath.h"
#include "core/PackedTree.h"

namespace {

namespace fs = std::filesystem;
using vrh::packed_tree::AfterFile;
using vrh::packed_tree::FileHeader;

// A base no run creates, so resolving reads no real listing and writes nothing.
const fs::path kBase = "/nonexistent-vrh-extract-fuzz/base";

// What an extraction would create must be the base or lie below it, spelled plainly: each part
// after the base non-empty and neither "." nor "..". Checked on the text, so the check itself
// costs no allocation on inputs that resolve thousands of names.
void CheckBelowBase(const fs::path& resolved) {
  const std::string_view base = kBase.native();
  std::string_view rest = resolved.native();
  if (!rest.starts_with(base)) std::abort();
  rest.remove_prefix(base.size());
  while (!rest.empty()) {
    if (rest.front() != '/') std::abort();
    rest.remove_prefix(1);
    const std::string_view part = rest.substr(0, rest.find('/'));
    if (part.empty() || part == "." || part == "..") std::abort();
    rest.remove_prefix(part.size());
  }
}

// The walk as an extraction makes it, in memory: false when the package is refused.
bool ResolveEveryName(std::span<const uint8_t> bytes) {
  vrh::CStream package(bytes);
  vrh::PackagePath paths(kBase);
  try {
    std::string root;
    package.ReadString(root);
    vrh::PackagePath::CheckName(root);
    CheckBelowBase(paths.Resolve({root}));
    vrh::packed_tree::Walk(
        package,
        [&](const std::string& name) { CheckBelowBase(paths.Resolve({root, name})); },
        [&](const FileHeader& file, bool) {
          CheckBelowBase(paths.Resolve({root, file.directory, file.name}));
          package.Skip(file.size);
          return AfterFile::kNextFile;
        });
  } catch (const vrh::ReadError&) {
    return false;
  } catch (const vrh::UnsafePathError&) {
    return false;
  }
  return true;
}

bool Verify(std::span<const uint8_t> bytes) {
  vrh::CStream package(bytes);
  try {
    vrh::CDirectory::VerifyPackage(package);
  } catch (const vrh::ReadError&) {
    return false;
  } catch (const vrh::UnsafePathError&) {
    return false;
  }
  return true;
}

}  // namespace

// Reads any bytes as a package's plain content and walks it as an extraction does, in memory:
// the root, every directory record and every file name are resolved below a base directory
// (the extraction's own name checks included) and each file's content is skipped. A package may
// only fail with the walk's own errors, every name it gets through must stay below the base, and
// the check made before installing (VerifyPackage) must accept exactly the same packages.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span bytes(data, size);
  if (ResolveEveryName(bytes) != Verify(bytes)) std::abort();
  return 0;
}
