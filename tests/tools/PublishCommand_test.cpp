// `vrhtool publish` copies a release into a repository folder as an operator runs it.
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/RunProcess.h"
#include "support/TempDir.h"

namespace vrh {
namespace {

namespace fs = std::filesystem;
using test::ShellQuote;
using test::TempDir;
using test::WriteFile;

// Runs vrhtool publish through the shell with work/repo as the target folder, followed by the
// caller's arguments, which must already be shell-quoted.
test::ProcessResult Publish(const TempDir& work, const std::string& arguments) {
  return test::RunShell(ShellQuote(VRHTOOL_EXE) + " publish " +
                        ShellQuote((work / "repo").string()) + " " + arguments);
}

// The names that appeared in a folder, in order: created ("+name") and renamed into it
// ("name").
class FolderEvents {
 public:
  // The descriptor is non-blocking, so Read takes only the events already queued and returns once
  // read finds nothing more, instead of waiting. Only creations and renames into the folder are
  // watched; writes and deletions never show up.
  explicit FolderEvents(const fs::path& dir) : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    inotify_add_watch(m_fd, dir.c_str(), IN_CREATE | IN_MOVED_TO);
  }
  ~FolderEvents() { close(m_fd); }
  FolderEvents(const FolderEvents&) = delete;
  FolderEvents& operator=(const FolderEvents&) = delete;

  std::vector<std::string> Read() {
    std::vector<std::string> names;
    alignas(inotify_event) char buffer[16384];
    ssize_t got = 0;
    // A record is the fixed header plus len bytes of name (padding included). So stepping by
    // sizeof(inotify_event) + len reaches the next one: a 16-byte header with len 16 moves at by
    // 32.
    while ((got = read(m_fd, buffer, sizeof buffer)) > 0) {
      for (ssize_t at = 0; at < got;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        // Created names get a leading "+" so Published and the hidden-name check can tell them
        // from names renamed into the folder.
        names.push_back(((event->mask & IN_CREATE) ? "+" : "") + std::string(event->name));
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
    return names;
  }

 private:
  int m_fd;
};

// Keeps only names renamed into the folder, in arrival order: the moments at which each file
// appeared under its final name.
std::vector<std::string> Published(const std::vector<std::string>& events) {
  std::vector<std::string> names;
  for (const std::string& name : events) {
    if (!name.starts_with("+")) names.push_back(name);
  }
  return names;
}

// A file replaced in place follows its signature at once; the packages' signatures come first.
TEST(PublishCommandTest, SignaturesFirstThenOlderPackagesUpwardsAndTheVersionBearingFilesLast) {
  TempDir work;
  fs::create_directory(work / "repo");
  // With patch 1 and code 1 already published, the release's vrh2 and vrhc2 continue both
  // sequences without a gap; the refusal test below expects a gap to be rejected.
  WriteFile(work / "repo/vrh1.ecd", "patch 1");
  WriteFile(work / "repo/vrhc1.ecd", "code 1");
  const std::vector<std::string> release = {"VRH.exe",  "vrh4.ecd", "vrhc2.ecd",
                                            "vrh2.ecd", "vrh3.ecd", "update_news.html"};
  std::string arguments;
  for (const std::string& name : release) {
    WriteFile(work / ("release/" + name), "content of " + name);
    arguments += ShellQuote((work / ("release/" + name)).string()) + " ";
  }
  const auto keygen = test::RunShell(ShellQuote(VRHTOOL_EXE) + " keygen -o " +
                                     ShellQuote((work / "operator.key").string()));
  ASSERT_EQ(keygen.status, 0) << keygen.output;
  // The public key is the last line.
  const std::string publicKey = keygen.output.substr(keygen.output.size() - 45, 44);
  // Made by hand beside the patch: it goes with it, and --key replaces it.
  WriteFile(work / "release/vrh2.ecd.sig", "stale");
  // The watch starts after the release folder is filled and before publish runs, so it records
  // only publish's own changes to repo.
  FolderEvents events(work / "repo");

  // Whatever the operator's creation mask, the servers' user must be able to read the files.
  const mode_t mask = umask(077);
  const auto publish =
      Publish(work, arguments + "--key " + ShellQuote((work / "operator.key").string()));
  umask(mask);
  ASSERT_EQ(publish.status, 0) << publish.output;

  const std::vector<std::string> seen = events.Read();
  EXPECT_EQ(Published(seen), (std::vector<std::string>{
                                 "vrh2.ecd.sig", "vrh3.ecd.sig", "vrh4.ecd.sig", "vrhc2.ecd.sig",
                                 "update_news.html.sig", "update_news.html", "vrh2.ecd", "vrh3.ecd",
                                 "vrhc2.ecd", "vrh4.ecd", "VRH.exe.sig", "VRH.exe"}));
  // Every created name must start with ".": files are written under hidden names and only renamed
  // to their final names once complete.
  for (const std::string& name : seen) {
    if (name.starts_with("+")) {
      EXPECT_TRUE(name.starts_with("+.")) << "not hidden: " << name;
    }
  }
  std::string files;
  for (const std::string& name : release) {
    EXPECT_EQ(test::ReadFile(work / ("repo/" + name)), "content of " + name);
    EXPECT_EQ(fs::status(work / ("repo/" + name)).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                  fs::perms::others_read)
        << name;
    files += ShellQuote((work / ("repo/" + name)).string()) + " ";
  }
  const auto verify =
      test::RunShell(ShellQuote(VRHTOOL_EXE) + " verify --public-key " + publicKey + " " + files);
  EXPECT_EQ(verify.status, 0) << verify.output;
  // Two files were there before, plus each release file and its signature: 2 + 2 * 6 = 14 entries.
  // Any more means a hidden temporary was left behind.
  EXPECT_EQ(test::Snapshot(work / "repo").size(), 2 + 2 * release.size()) << "temporary files left";
}

// Each case must fail, print its message and leave repo exactly as it was.
TEST(PublishCommandTest, RefusesWhatWouldBreakInstallationsAndThenCopiesNothing) {
  struct Case {
    std::vector<std::string> inRepo;
    std::vector<std::string> given;  // file names; "dir/name" for a second folder
    std::string message;
  };
  const std::vector<Case> cases = {
      {{"vrh1.ecd"}, {"vrh3.ecd", "vrhc5.ecd"}, "data patch vrh2.ecd is neither given nor in"},
      {{}, {"vrh2.ecd", "vrh4.ecd"}, "data patch vrh3.ecd is neither given nor in"},
      {{}, {"vrh1.ecd", "other/vrh1.ecd"}, "vrh1.ecd is given twice"},
      {{}, {"vrh1.ecd", "--key", "bad.key"}, "bad.key is not a secret key file"},
      // A key caught by `release/*`, whatever its name, and even with --key naming it.
      {{}, {"vrh1.ecd", "operator.key"}, "it is a secret key file made by keygen"},
      {{}, {"vrh1.ecd", "vrh2.ecd.sig"}, "it is a secret key file made by keygen"},
      {{}, {"vrh1.ecd", "operator.key", "--key", "operator.key"}, "it is a secret key file"},
  };
  const auto contents = [](const std::string& name) {
    // operator.key and vrh2.ecd.sig get the same key-like content, so a key is expected to be
    // recognised by what it holds, not by its name. Every other file holds just its own name.
    const bool key = name == "operator.key" || name == "vrh2.ecd.sig";
    return key ? std::string("VRHK\x01") + std::string(64, 'k') : name;
  };
  for (const Case& c : cases) {
    TempDir work;
    fs::create_directory(work / "repo");
    for (const std::string& name : c.inRepo) WriteFile(work / ("repo/" + name), name);
    const auto before = test::Snapshot(work / "repo");
    std::string arguments;
    for (const std::string& name : c.given) {
      // Options pass through unquoted and are not written as files. The word after --key, such as
      // bad.key, is still written with its name as content, which makes it no key.
      if (name.starts_with("-")) {
        arguments += name + " ";
        continue;
      }
      WriteFile(work / name, contents(name));
      arguments += ShellQuote((work / name).string()) + " ";
    }
    const auto publish = Publish(work, arguments);
    EXPECT_NE(publish.status, 0) << arguments;
    EXPECT_NE(publish.output.find(c.message), std::string::npos) << publish.output;
    // Comparing snapshots shows a refusal copied nothing and left no temporary files.
    EXPECT_EQ(test::Snapshot(work / "repo"), before) << arguments;
  }
}

}  // namespace
}  // namespace vrh
