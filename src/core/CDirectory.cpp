#include "core/CDirectory.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "core/Errors.h"
#include "core/FileHandle.h"
#include "core/FileNames.h"
#include "core/PackagePath.h"
#include "core/PackedTree.h"

namespace vrh {
namespace {

// A file written under a temporary name in its target's directory and renamed over the target
// once complete: a cut stream leaves the old file, or none, never a part.
class PendingFile {
 public:
  explicit PendingFile(std::filesystem::path target) : m_target(std::move(target)) {
    const int fd = CreateTemporary();
    struct stat existing {};
    if (stat(m_target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) {
      fchmod(fd, existing.st_mode & 07777);
    }
    m_file.reset(fdopen(fd, "wb"));
    if (!m_file) {
      const int cause = errno;
      close(fd);
      unlink(m_temp.c_str());
      Fail("cannot create", cause);
    }
  }
  ~PendingFile() {
    if (m_file) {
      m_file.reset();
      unlink(m_temp.c_str());
    }
  }
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;

  std::FILE* get() const { return m_file.get(); }

  void Commit() {
    const bool closed = std::fclose(m_file.release()) == 0;
    if (!closed || rename(m_temp.c_str(), m_target.c_str()) != 0) {
      const int cause = errno;
      unlink(m_temp.c_str());
      Fail("cannot write", cause);
    }
  }

 private:
  // Bounds the search for a free temporary name.
  static constexpr int kMaxTemporaryNames = 100;

  // O_EXCL never follows a symbolic link nor replaces an entry already there.
  int CreateTemporary() {
    for (int n = 0; n < kMaxTemporaryNames; ++n) {
      m_temp = m_target.parent_path() / (".vrh-part" + std::to_string(n));
      const int fd = open(m_temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (fd >= 0) return fd;
      if (errno != EEXIST) break;
    }
    Fail("cannot create", errno);
  }

  [[noreturn]] void Fail(const char* what, int cause) const {
    throw FileCreateError(std::string(what) + " " + m_target.string() + ": " +
                          std::generic_category().message(cause));
  }

  std::filesystem::path m_target;
  std::filesystem::path m_temp;
  UniqueFile m_file;
};

using packed_tree::AfterFile;
using packed_tree::FileHeader;

// A skipped file's names are checked too, so that a refused name fails the walk whether or not
// its content is written. (Resolve checks the names of a file that is written.)
void CheckNames(const FileHeader& file) {
  PackagePath::CheckRelative(file.directory);
  PackagePath::CheckRelative(file.name);
}

void WriteFile(ByteSource& source, PackagePath& paths, std::string_view root,
               const FileHeader& file) {
  const std::filesystem::path target = paths.Resolve({root, file.directory, file.name});
  PendingFile pending(target);
  source.CopyBytes(file.size, pending.get());
  pending.Commit();
  paths.Added(target);
}

// Creates each record's directory, one level, as the walk meets it.
packed_tree::OnDirectory CreateRecordDirectory(PackagePath& paths, std::string_view root) {
  return [&paths, root](const std::string& name) {
    paths.CreateDirectory(paths.Resolve({root, name}));
  };
}

}  // namespace

std::string CDirectory::ExtractPackage(ByteSource& source, const std::filesystem::path& baseDir) {
  std::string root;
  source.ReadString(root);
  PackagePath::CheckRelative(root);
  ExtractTree(source, baseDir, root);
  return root;
}

void CDirectory::ExtractTree(ByteSource& source, const std::filesystem::path& baseDir,
                             std::string_view root) {
  PackagePath paths(baseDir);
  paths.CreateDirectory(paths.Resolve({root}));
  packed_tree::Walk(source, CreateRecordDirectory(paths, root), [&](const FileHeader& file, bool) {
    WriteFile(source, paths, root, file);
    return AfterFile::kNextFile;
  });
}

void CDirectory::ExtractStartUpClass(ByteSource& source, const std::filesystem::path& baseDir,
                                     std::string_view root) {
  PackagePath paths(baseDir);
  const std::filesystem::path rootPath = paths.Resolve({root});
  std::error_code error;
  if (!std::filesystem::is_directory(rootPath, error)) {
    paths.CreateDirectory(rootPath);
    HideDirectory(rootPath);
  }
  const auto onFile = [&](const FileHeader& file, bool lastInRecord) {
    if (!EqualsNoCase(file.name, kStartUpClassName)) {
      CheckNames(file);
      source.Skip(file.size);
      return AfterFile::kNextFile;
    }
    WriteFile(source, paths, root, file);
    return lastInRecord ? AfterFile::kNextFile : AfterFile::kEndWalk;
  };
  packed_tree::Walk(source, CreateRecordDirectory(paths, root), onFile);
}

void CDirectory::HideDirectory(const std::filesystem::path&) {}

void CDirectory::DeleteDirectoryContents(const std::filesystem::path& path) {
  std::vector<std::filesystem::path> entries;
  std::error_code error;
  for (std::filesystem::directory_iterator entry(path, error), end; !error && entry != end;
       entry.increment(error)) {
    entries.push_back(entry->path());
  }
  for (const auto& entry : entries) {
    // remove_all removes a symbolic link itself and does not descend through one.
    std::filesystem::remove_all(entry, error);
  }
}

}  // namespace vrh
