#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace vrh::test {

// A fresh directory under the system's temporary folder, removed with everything in it.
class TempDir {
 public:
  // A random name that no other directory has (create_directory fails on an existing one).
  TempDir() {
    std::random_device random;
    std::error_code error;
    do {
      m_path = std::filesystem::temp_directory_path() / ("vrh-test-" + std::to_string(random()));
    } while (!std::filesystem::create_directory(m_path, error) && !error);
  }
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return m_path; }
  std::filesystem::path operator/(const std::string& name) const { return m_path / name; }

 private:
  std::filesystem::path m_path;
};

inline void WriteFile(const std::filesystem::path& path, const std::string& content) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << content;
}

inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Everything below dir: relative path -> content, directories as "path/" -> "".
inline std::map<std::string, std::string> Snapshot(const std::filesystem::path& dir) {
  std::map<std::string, std::string> tree;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
    const std::string relative = std::filesystem::relative(entry.path(), dir).generic_string();
    if (entry.is_directory()) {
      tree[relative + "/"] = "";
    } else {
      tree[relative] = ReadFile(entry.path());
    }
  }
  return tree;
}

}  // namespace vrh::test
