#include "app/Troubleshooting.h"

#include <gtest/gtest.h>

#include "core/ProgramPaths.h"
#include "support/TempDir.h"

namespace vrh {
namespace {

// A non-empty directory under the file's name stands for a file that cannot be removed.
enum class File { kPresent, kAbsent, kUnremovable };

void Make(const std::filesystem::path& path, File file) {
  if (file == File::kPresent) test::WriteFile(path, "x");
  if (file == File::kUnremovable) test::WriteFile(path / "held", "x");
}

TEST(TroubleshootingTest, EachDeleteStepSaysHowItWentAndRemovesWhatItShould) {
  struct Case {
    const char* name;  // the file's spelling on the disk
    File file;
    bool dataVersion;  // "Delete VRH.dat", else "Delete VRHC.ecd"
    std::string message;
  };
  const std::string success =
      ".  Restart Varnholt and press the 'Play Button' To see if that fixed your problem.";
  const Case cases[] = {
      {"VRHC.ecd", File::kPresent, false, "Successfully deleted {}" + success},
      {"vrhc.ECD", File::kPresent, false, "Successfully deleted {}" + success},
      {"VRHC.ecd", File::kAbsent, false, "Could not delete {} : the file did not exist"},
      {"VRHC.ecd", File::kUnremovable, false, "Could not delete {} : the file is currently in use"},
      {"VRH.dat", File::kPresent, true, "Successfully deleted {}" + success},
      {"VRH.dat", File::kAbsent, true, "Could not delete {} : the file did not exist"},
      {"VRH.dat", File::kUnremovable, true, "Could not delete {} : the file is currently in use"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(static_cast<int>(c.file)));
    test::TempDir dir;
    const std::filesystem::path path = dir / c.name;
    Make(path, c.file);
    test::WriteFile(dir / "VRHC.dat", "1");
    const ProgramPaths paths(dir.path());

    const std::string message = c.dataVersion ? DeleteDataVersion(paths) : DeleteClientCode(paths);

    std::string expected = c.message;
    expected.replace(expected.find("{}"), 2, path.string());
    EXPECT_EQ(message, expected);
    EXPECT_EQ(std::filesystem::exists(path), c.file == File::kUnremovable);
    // The client-code version file goes with the client-code step whatever its outcome.
    EXPECT_EQ(std::filesystem::exists(dir / "VRHC.dat"), c.dataVersion);
  }
}

}  // namespace
}  // namespace vrh
