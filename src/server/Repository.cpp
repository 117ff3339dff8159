#include "server/Repository.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <set>
#include <string>

#include "core/FileNames.h"
#include "core/Signature.h"

namespace vrh::server {
namespace {

namespace fs = std::filesystem;

bool IsPackageName(std::string_view name) {
  return !name.empty() && std::ranges::all_of(name, [](char c) { return c >= 'a' && c <= 'z'; });
}

// The version a file name gives the package: name, decimal digits without a leading zero,
// ".ecd"; none for any other file name.
std::optional<int32_t> PackageVersion(std::string_view fileName, std::string_view name) {
  if (!fileName.starts_with(name) || !fileName.ends_with(Repository::kPackageExtension)) {
    return std::nullopt;
  }
  const std::string_view digits = fileName.substr(
      name.size(), fileName.size() - name.size() - Repository::kPackageExtension.size());
  if (digits.empty() || (digits.size() > 1 && digits.front() == '0') ||
      !std::ranges::all_of(digits, [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  int32_t version = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), version);
  if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return version;
}

// True for a package's file name ("vrh12.ecd") and the launcher's, in lower case.
bool IsPublishedName(std::string_view fileName) {
  return fileName == ToLowerAscii(Repository::kLauncherFile) ||
         Repository::ParsePackageFile(fileName).has_value();
}

// Calls visit(path, file name) for each regular file directly in dir, a hidden one (".name")
// excepted, until it returns true. A folder that cannot be listed has no files.
template <typename Visit>
void ForEachFile(const fs::path& dir, Visit visit) {
  std::error_code error;
  for (fs::directory_iterator it(dir, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    std::error_code typeError;
    if (name.starts_with('.') || !it->is_regular_file(typeError)) continue;
    if (visit(it->path(), name)) return;
  }
}

// A name that can only be one entry directly in the folder, and no hidden one: the only names
// FindFile turns into a path.
bool IsPlainFileName(std::string_view name) {
  return !name.empty() && !name.starts_with('.') &&
         name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

// False for a link that leads out of the folder, to a hidden file in it, or nowhere; own is the
// file's status as a link (symlink_status).
bool StaysInFolder(const fs::path& dir, const fs::path& file, fs::file_status own) {
  if (!fs::is_symlink(own)) return true;
  std::error_code error;
  const fs::path target = fs::canonical(file, error);
  if (error) return false;
  const fs::path folder = fs::canonical(dir, error);
  if (error) return false;
  const auto [folderEnd, below] = std::ranges::mismatch(folder, target);
  return folderEnd == folder.end() && std::none_of(below, target.end(), [](const fs::path& part) {
           return part.string().starts_with('.');
         });
}

// A file the folder lists is announced and served unless it is a secret key or a link that
// does not stay in the folder.
bool IsServable(const fs::path& dir, const fs::path& file) {
  std::error_code error;
  return StaysInFolder(dir, file, fs::symlink_status(file, error)) && !IsSecretKeyFile(file);
}

}  // namespace

std::optional<Repository::PackageFile> Repository::ParsePackageFile(std::string_view fileName) {
  const std::string_view name = fileName.substr(0, fileName.find_first_of("0123456789"));
  if (!IsPackageName(name)) return std::nullopt;
  const std::optional<int32_t> version = PackageVersion(fileName, name);
  if (!version) return std::nullopt;
  return PackageFile{std::string(name), *version};
}

int32_t Repository::LatestVersion(std::string_view name) const {
  if (!IsPackageName(name)) return 0;
  std::set<int32_t> versions;
  std::set<int32_t> withdrawn;
  ForEachFile(m_dir, [&](const fs::path& path, const std::string& fileName) {
    if (fileName.ends_with(kWithdrawnSuffix)) {
      const std::string_view package =
          std::string_view(fileName).substr(0, fileName.size() - kWithdrawnSuffix.size());
      if (const auto version = PackageVersion(package, name)) withdrawn.insert(*version);
    } else if (const auto version = PackageVersion(fileName, name)) {
      if (IsServable(m_dir, path)) versions.insert(*version);
    }
    return false;
  });
  for (auto version = versions.rbegin(); version != versions.rend(); ++version) {
    if (!withdrawn.contains(*version)) return *version;
  }
  return 0;
}

bool Repository::IsWithdrawn(std::string_view name, int32_t version) const {
  return IsPackageName(name) &&
         FindFile(std::string(name) + std::to_string(version) + std::string(kPackageExtension) +
                  std::string(kWithdrawnSuffix))
             .has_value();
}

std::optional<fs::path> Repository::FindPackage(std::string_view name, int32_t version) const {
  if (!IsPackageName(name)) return std::nullopt;
  return FindFile(std::string(name) + std::to_string(version) + std::string(kPackageExtension));
}

std::optional<fs::path> Repository::FindFile(std::string_view fileName) const {
  if (!IsPlainFileName(fileName)) return std::nullopt;
  const fs::path path = m_dir / fileName;
  std::error_code error;
  const fs::file_status own = fs::symlink_status(path, error);
  const bool regular =
      fs::is_symlink(own) ? fs::is_regular_file(path, error) : fs::is_regular_file(own);
  if (!regular || !StaysInFolder(m_dir, path, own)) return std::nullopt;
  return path;
}

UniqueFd Repository::OpenFile(std::string_view fileName) const {
  if (!IsPlainFileName(fileName)) return UniqueFd();
  constexpr int kFlags = O_RDONLY | O_CLOEXEC | O_NONBLOCK;
  UniqueFd file(open((m_dir / fileName).c_str(), kFlags | O_NOFOLLOW));
  if (file || errno != ELOOP) return file;
  // A link: followed where it stays in the folder.
  const std::optional<fs::path> found = FindFile(fileName);
  return found ? UniqueFd(open(found->c_str(), kFlags)) : UniqueFd();
}

std::optional<fs::path> Repository::FindSignature(std::string_view fileName) const {
  std::optional<fs::path> found;
  const std::string published = ToLowerAscii(fileName);
  if (!IsPublishedName(published)) return found;
  const std::string wanted = published + std::string(kSignatureSuffix);
  ForEachFile(m_dir, [&](const fs::path& path, const std::string& name) {
    if (ToLowerAscii(name) == wanted && IsServable(m_dir, path)) found = path;
    return found.has_value();
  });
  return found;
}

}  // namespace vrh::server
