/*
 * Tests the file-writing helpers against awkward directories. Settings::WriteText and
 * WriteFileAtomically must still update files in a directory that refuses new entries, without
 * leaving anything behind. A write through a symbolic link must update the target and keep the
 * link. PendingFile must find a free temporary name even when many leftovers exist.
 * RunUnprivileged runs a body without root, because root would bypass the permission bits the
 * tests rely on.
 */
#include "core/FileHandle.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "core/PendingFile.h"
#include "core/Settings.h"
#include "support/TempDir.h"

namespace vrh {
namespace {

namespace fs = std::filesystem;

// Runs fn as a user the directory's permissions apply to: in a child process that gives up
// root when the tests run as root, else right here. True when fn returned without throwing.
bool RunUnprivileged(const std::function<void()>& fn) {
  // Not root: the permission bits already apply, and a thrown error becomes a test failure.
  if (geteuid() != 0) {
    try {
      fn();
      return true;
    } catch (const std::exception& error) {
      ADD_FAILURE() << error.what();
      return false;
    }
  }
  // Only the child drops privileges; the parent waits for it and reads the verdict from its exit
  // status.
  const pid_t child = fork();
  if (child == 0) {
    constexpr uid_t kNobody = 65534;
    // The group is dropped first, because once the user is no longer root, setgid is refused.
    if (setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(2);
    try {
      fn();
      // _exit leaves at once, so the child runs none of the parent's exit handlers or test
      // teardown.
      _exit(0);
    } catch (...) {
      _exit(1);
    }
  }
  int status = 0;
  waitpid(child, &status, 0);
  // Only a normal exit with status 0 counts as success; exits 1 and 2 and signals all fail.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(FileHandleTest, AFileInADirectoryThatTakesNoNewEntriesIsRewrittenInPlace) {
  test::TempDir top;
  const fs::path dir = top / "install";
  test::WriteFile(dir / "vrh.cfg", "[AUI]\r\nCAN_PING=FALSE\r\nNUM_FAILED_PINGS=12345\r\n");
  test::WriteFile(dir / "vrh.dat", "\x07\x00\x00\x00");
  fs::permissions(top.path(), fs::perms::all & ~fs::perms::others_write & ~fs::perms::group_write);
  // The files stay writable by anyone, so the files can be rewritten even though the directory
  // cannot take new entries.
  fs::permissions(dir / "vrh.cfg", fs::perms::all & ~fs::perms::owner_exec);
  fs::permissions(dir / "vrh.dat", fs::perms::all & ~fs::perms::owner_exec);
  // Others, among them the unprivileged user in the child, cannot create entries in the directory.
  fs::permissions(dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                           fs::perms::others_read | fs::perms::others_exec);
  // Run as a normal user, the owner loses write permission on the directory too.
  if (geteuid() != 0) fs::permissions(dir, fs::perms::owner_write, fs::perm_options::remove);

  EXPECT_TRUE(RunUnprivileged([&] {
    Settings settings(dir / "vrh.cfg");
    settings.WriteText("AUI", "NUM_FAILED_PINGS", "0");
    const std::string four("\x08\x00\x00\x00", 4);
    WriteFileAtomically(dir / "vrh.dat", {reinterpret_cast<const uint8_t*>(four.data()), 4});
  }));
  fs::permissions(dir, fs::perms::owner_write, fs::perm_options::add);
  EXPECT_EQ(test::ReadFile(dir / "vrh.cfg"), "[AUI]\r\nCAN_PING=FALSE\r\nNUM_FAILED_PINGS=0\r\n");
  EXPECT_EQ(test::ReadFile(dir / "vrh.dat"), std::string("\x08\x00\x00\x00", 4));
  // Still two entries, so no temporary file was left behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2);
}

TEST(FileHandleTest, ASymbolicLinkStaysOne) {
  test::TempDir dir;
  test::WriteFile(dir / "shared/real.cfg", "[A]\r\nK=1\r\n");
  // The relative target resolves against the link's own directory.
  fs::create_symlink("shared/real.cfg", dir / "vrh.cfg");
  // Writes through the link into shared/real.cfg.
  Settings(dir / "vrh.cfg").WriteText("A", "K", "2");
  EXPECT_TRUE(fs::is_symlink(dir / "vrh.cfg"));
  EXPECT_EQ(test::ReadFile(dir / "shared/real.cfg"), "[A]\r\nK=2\r\n");
}

TEST(FileHandleTest, LeftoverTemporaryFilesNeverExhaustTheNames) {
  test::TempDir dir;
  // Occupies .vrh-part0 through .vrh-part99.
  for (int n = 0; n < 100; ++n) test::WriteFile(dir / (".vrh-part" + std::to_string(n)), "");
  PendingFile pending(dir / "vrhc.ecd");
  // The text goes into the pending file's stream; Commit then puts it under the final name.
  std::fputs("code", pending.get());
  pending.Commit();
  EXPECT_EQ(test::ReadFile(dir / "vrhc.ecd"), "code");
}

}  // namespace
}  // namespace vrh
