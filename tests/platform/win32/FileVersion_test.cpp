#include "platform/FileVersion.h"

#include <gtest/gtest.h>

#include "support/TempDir.h"

namespace vrh {
namespace {

// Our programs carry the project version in their version resource, which the system reads.
TEST(GetFileInformation, ReadsTheVersionResourceOfOurPrograms) {
  EXPECT_EQ(GetFileInformation(VRH_PATCHSWAP_EXE).ToString(), VRH_PROJECT_VERSION);
}

TEST(GetFileInformation, IsZeroWithoutAVersionResource) {
  const test::TempDir dir;
  test::WriteFile(dir / "plain.exe", "not a program");
  EXPECT_EQ(GetFileInformation(dir / "plain.exe"), FileVersion{});
  EXPECT_EQ(GetFileInformation(dir / "missing.exe"), FileVersion{});
  EXPECT_EQ(GetFileInformation(VRH_TEST_PROGRAM), FileVersion{});
}

}  // namespace
}  // namespace vrh
