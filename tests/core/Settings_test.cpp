/*
 * Tests Settings, which reads and writes single values of a settings file through ProfileText.
 * Every write reaches the disk before it returns, leaves no other files behind, and skips
 * rewriting when nothing changes. Reads fall back to the default when the file, section or key is
 * missing or cannot be read, and a value read is cut to 2047 characters. A file over kMaxFileBytes
 * is neither read nor rewritten. Also tested are KeepFirstLineOfSection, IncrementCounter and
 * IsFlagSet.
 */
#include "core/Settings.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/Errors.h"
#include "support/TempDir.h"

namespace vrh {
namespace {

// Used to check that a write or a failed write leaves no temporary file beside the settings.
std::vector<std::string> FileNamesIn(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    names.push_back(entry.path().filename().string());
  }
  return names;
}

TEST(SettingsTest, EveryWriteIsOnTheDiskWhenItReturns) {
  test::TempDir dir;
  Settings settings(dir / "vrh.cfg");
  settings.WriteText("AUI", "NUM_FAILED_PINGS", "1");
  EXPECT_EQ(test::ReadFile(dir / "vrh.cfg"), "[AUI]\r\nNUM_FAILED_PINGS=1\r\n");

  settings.WriteText("OPTIONS", "DISABLE_ERROR_DISPLAY", "FALSE");
  // The lower-case section and key update the existing line in place. CAN_PING is added inside
  // [AUI], before [OPTIONS].
  settings.WriteText("aui", "num_failed_pings", "2");
  settings.WriteText("AUI", "CAN_PING", "TRUE");
  EXPECT_EQ(test::ReadFile(dir / "vrh.cfg"),
            "[AUI]\r\nNUM_FAILED_PINGS=2\r\nCAN_PING=TRUE\r\n"
            "[OPTIONS]\r\nDISABLE_ERROR_DISPLAY=FALSE\r\n");

  // A second Settings on the same path must see the value, which shows that the write reached the
  // file itself.
  const Settings other(dir / "vrh.cfg");
  EXPECT_EQ(other.ReadText("AUI", "NUM_FAILED_PINGS", "0"), "2");
  EXPECT_EQ(FileNamesIn(dir.path()), std::vector<std::string>{"vrh.cfg"});
}

// Recording what is recorded already leaves the file as it is: its time of last change stays
// where the test put it, where a rewrite would put a new file in its place.
TEST(SettingsTest, AWriteThatChangesNothingLeavesTheFileAlone) {
  test::TempDir dir;
  Settings settings(dir / "vrh.cfg");
  settings.WriteText("AUI", "CAN_PING", "TRUE");
  // Whole seconds: Windows keeps file times to 100 ns.
  const std::filesystem::file_time_type longAgo = std::chrono::floor<std::chrono::seconds>(
      std::filesystem::file_time_type::clock::now() - std::chrono::hours(48));
  // The time is set well in the past, so any rewrite would give the file a time that is clearly
  // different.
  std::filesystem::last_write_time(dir / "vrh.cfg", longAgo);
  settings.WriteText("aui", "can_ping", "TRUE");
  EXPECT_EQ(std::filesystem::last_write_time(dir / "vrh.cfg"), longAgo);
  // A different value does rewrite the file, so its time moves.
  settings.WriteText("AUI", "CAN_PING", "FALSE");
  EXPECT_NE(std::filesystem::last_write_time(dir / "vrh.cfg"), longAgo);
  EXPECT_EQ(test::ReadFile(dir / "vrh.cfg"), "[AUI]\r\nCAN_PING=FALSE\r\n");
}

TEST(SettingsTest, MissingOrUnreadableValuesReadAsTheDefault) {
  test::TempDir dir;
  test::WriteFile(dir / "vrh.cfg", "[AUI]\r\nCAN_PING=TRUE\r\n");
  std::filesystem::create_directory(dir / "folder.cfg");
  struct Case {
    std::filesystem::path path;
    std::string section;
    std::string key;
  };
  // The cases are a missing file, a directory in the file's place, a missing section and a missing
  // key. Each reads as the default.
  const Case cases[] = {
      {dir / "missing.cfg", "AUI", "CAN_PING"},
      {dir / "folder.cfg", "AUI", "CAN_PING"},
      {dir / "vrh.cfg", "OPTIONS", "CAN_PING"},
      {dir / "vrh.cfg", "AUI", "DOWNLOADED_EXE"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Settings(c.path).ReadText(c.section, c.key, "FALSE"), "FALSE") << c.path;
  }
}

TEST(SettingsTest, ReadsAtMost2047CharactersOfAValue) {
  test::TempDir dir;
  Settings settings(dir / "vrh.cfg");
  const std::string value(2000, 'a');
  settings.WriteText("JAVA_VERSION", "VERSION", value + std::string(1000, 'b'));
  // The read returns 2047 characters: 2000 'a' and then 47 'b'. The file still holds all 1000 'b'.
  EXPECT_EQ(settings.ReadText("JAVA_VERSION", "VERSION", ""), value + std::string(47, 'b'));
  EXPECT_NE(test::ReadFile(dir / "vrh.cfg").find(std::string(1000, 'b')), std::string::npos);
}

TEST(SettingsTest, FailedWritesNameTheFullPathAndTheCause) {
  test::TempDir dir;
  std::filesystem::create_directory(dir / "folder.cfg");
  struct Case {
    std::filesystem::path path;
    std::filesystem::path reported;
    std::string cause;
  };
  // The cause is the system's own text.
#ifdef _WIN32
  const std::string noFolder = "Path not found";
  const std::string folder = "Permission denied";
#else
  const std::string noFolder = "No such file or directory";
  const std::string folder = "Is a directory";
#endif
  // The relative path in the last case is reported made absolute against the current directory,
  // with the platform's preferred separators.
  const Case cases[] = {
      {dir / "missing" / "vrh.cfg", dir / "missing" / "vrh.cfg", noFolder},
      {dir / "folder.cfg", dir / "folder.cfg", folder},
      {"no-such-folder/vrh.cfg",
       (std::filesystem::current_path() / "no-such-folder/vrh.cfg").make_preferred(), noFolder},
  };
  for (const Case& c : cases) {
    Settings settings(c.path);
    try {
      settings.WriteText("AUI", "CAN_PING", "TRUE");
      ADD_FAILURE() << "no error for " << c.path;
    } catch (const SettingsWriteError& error) {
      EXPECT_EQ(std::string(error.what()),
                "Unable to write to " + c.reported.string() + ": " + c.cause);
    }
  }
  // Failed writes create nothing: no settings file, no temporary file, and nothing inside the
  // directory that stands in the file's place.
  EXPECT_EQ(FileNamesIn(dir.path()), std::vector<std::string>{"folder.cfg"});
  EXPECT_TRUE(std::filesystem::is_empty(dir / "folder.cfg"));
}

// A file far larger than settings take, one line without a break: reads give the defaults,
// writes refuse it saying so, and the file stays as it was.
TEST(SettingsTest, AFileOverTheSizeLimitIsNeitherReadNorRewritten) {
  test::TempDir dir;
  // The text exceeds kMaxFileBytes by the length of its leading section and key.
  const std::string huge = "[AUI]\nCAN_PING=TRUE" + std::string(Settings::kMaxFileBytes, 'x');
  test::WriteFile(dir / "vrh.cfg", huge);
  Settings settings(dir / "vrh.cfg");
  EXPECT_EQ(settings.ReadText("AUI", "CAN_PING", "default"), "default");
  try {
    settings.WriteText("AUI", "CAN_PING", "FALSE");
    ADD_FAILURE() << "written";
  } catch (const SettingsWriteError& error) {
    EXPECT_EQ(std::string(error.what()),
              "Unable to write to " + settings.Path().string() + ": it is larger than " +
                  std::to_string(Settings::kMaxFileBytes) +
                  " bytes, far more than settings take; move it away and a new one is started");
  }
  EXPECT_EQ(test::ReadFile(dir / "vrh.cfg"), huge);
  // At the limit it is an ordinary file.
  test::WriteFile(dir / "vrh.cfg", huge.substr(0, Settings::kMaxFileBytes));
  settings.WriteText("AUI", "CAN_PING", "FALSE");
  EXPECT_EQ(settings.ReadText("AUI", "CAN_PING", "default"), "FALSE");
}

TEST(SettingsTest, KeepFirstLineOfSectionDeletesTheSectionsOtherLines) {
  struct Case {
    std::string before;
    std::string after;
    bool found;
  };
  // When the section is found, only its first line after the header is kept, blank lines included
  // in what is dropped. The whole file is rewritten with CRLF line ends and trimmed headers. The
  // header is matched regardless of letter case. A lone CR ends a line, so "junk" is dropped. A
  // line holding just "[" does not end the section. With a trailing space after the header, the
  // section is not found and the file stays as it is.
  const Case cases[] = {
      {"[START_UP]\r\nDELETED_DUPLICATE_JAVA_VERSIONS=FALSE\r\n[JAVA_VERSION]\r\nVERSION=1.4.2\r\n"
       "VERSION=1.4.1\r\nVERSION=1.3.1\r\n[CONFIG]\r\nCPU=900\r\n",
       "[START_UP]\r\nDELETED_DUPLICATE_JAVA_VERSIONS=FALSE\r\n[JAVA_VERSION]\r\nVERSION=1.4.2\r\n"
       "[CONFIG]\r\nCPU=900\r\n",
       true},
      {"[JAVA_VERSION]\r\nVERSION=1.4.2\r\n\r\n  [CONFIG]  \r\nCPU=900\r\n",
       "[JAVA_VERSION]\r\nVERSION=1.4.2\r\n[CONFIG]\r\nCPU=900\r\n", true},
      {"[EXE_VERSION]\nBUILD=7\n[java_version]\nVERSION=1.4.2\rjunk\n",
       "[EXE_VERSION]\r\nBUILD=7\r\n[java_version]\r\nVERSION=1.4.2\r\n", true},
      {"[JAVA_VERSION]\r\nVERSION=1.4.2\r\n[\r\nVERSION=1.3.1\r\n",
       "[JAVA_VERSION]\r\nVERSION=1.4.2\r\n", true},
      {"[AUI]\r\nCAN_PING=TRUE\r\n[JAVA_VERSION]", "[AUI]\r\nCAN_PING=TRUE\r\n[JAVA_VERSION]\r\n",
       true},
      // An empty section: the next section's lines stay.
      {"[JAVA_VERSION]\r\n[CONFIG]\r\nCPU=900\r\nMEMORY=512\r\n",
       "[JAVA_VERSION]\r\n[CONFIG]\r\nCPU=900\r\nMEMORY=512\r\n", true},
      // No header: the file stays as it is.
      {"[JAVA_VERSION] \nVERSION=1.4.2\nVERSION=1.3.1\n", "[JAVA_VERSION] \nVERSION=1.4.2\nVERSION=1.3.1\n",
       false},
      {"", "", false},
  };
  for (const Case& c : cases) {
    test::TempDir dir;
    test::WriteFile(dir / "vrh.cfg", c.before);
    Settings settings(dir / "vrh.cfg");
    EXPECT_EQ(settings.KeepFirstLineOfSection("JAVA_VERSION"), c.found) << c.before;
    EXPECT_EQ(test::ReadFile(dir / "vrh.cfg"), c.after) << c.before;
    EXPECT_EQ(FileNamesIn(dir.path()), std::vector<std::string>{"vrh.cfg"});
  }
}

TEST(SettingsTest, KeepFirstLineOfSectionFailsWithoutAFile) {
  test::TempDir dir;
  Settings settings(dir / "vrh.cfg");
  // With no file present the call throws and creates none.
  EXPECT_THROW(settings.KeepFirstLineOfSection("JAVA_VERSION"), std::runtime_error);
  EXPECT_FALSE(std::filesystem::exists(dir / "vrh.cfg"));
}

TEST(SettingsTest, IncrementCounterCountsFromWhatIsStored) {
  struct Case {
    std::optional<std::string> stored;
    std::string counted;
  };
  // A value that is not a number, has trailing characters, or overflows counts from zero up to 1.
  // Negative values count upward. The largest int32 value stays as it is instead of wrapping.
  const Case cases[] = {
      {std::nullopt, "1"}, {"abc", "1"}, {"4", "5"},           {"0", "1"},
      {"-3", "-2"},        {"4x", "1"},  {"99999999999", "1"}, {"2147483647", "2147483647"},
  };
  for (const Case& c : cases) {
    test::TempDir dir;
    Settings settings(dir / "vrh.cfg");
    if (c.stored) settings.WriteText("AUI", "NUM_FAILED_PINGS", *c.stored);
    IncrementCounter(settings, {"AUI", "NUM_FAILED_PINGS"});
    EXPECT_EQ(settings.ReadText("AUI", "NUM_FAILED_PINGS", ""), c.counted)
        << c.stored.value_or("-");
  }
}

TEST(SettingsTest, FlagsCompareExactlyOrUpperCased) {
  struct Case {
    std::string value;
    FlagCase flagCase;
    bool set;
  };
  // kExact needs exactly "TRUE". kUpperCased upper-cases first but does not trim, so "TRUE " is
  // not set.
  const Case cases[] = {
      {"TRUE", FlagCase::kExact, true},        {"true", FlagCase::kExact, false},
      {"true", FlagCase::kUpperCased, true},   {"TRUE ", FlagCase::kUpperCased, false},
      {"FALSE", FlagCase::kUpperCased, false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsFlagSet(c.value, c.flagCase), c.set) << c.value;
}

}  // namespace
}  // namespace vrh
