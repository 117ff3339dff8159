#include "platform/DirectoryLock.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "support/TempDir.h"

namespace vrh {
namespace {

// A launcher runs in its own directory (a shortcut starts it there, and so does the patch
// swapper): its current directory does not keep it from the lock, while a second lock waits for
// the first one's end.
TEST(DirectoryLock, TakenInTheCurrentDirectoryAndHeldOnlyOnce) {
  const test::TempDir dir;
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  {
    const std::optional<DirectoryLock> lock = DirectoryLock::TryLock(dir.path());
    EXPECT_TRUE(lock);
    EXPECT_FALSE(DirectoryLock::TryLock(dir.path()));
  }
  EXPECT_TRUE(DirectoryLock::TryLock(dir.path()));
  std::filesystem::current_path(before);
}

}  // namespace
}  // namespace vrh
