/*
 * Tests PackagePath::CheckName. It refuses a package name that is deeper than
 * packed_tree::kMaxDepth real parts, and a name that contains a refused byte anywhere.
 */
#include "core/PackagePath.h"

#include <gtest/gtest.h>

#include <string>

#include "core/Errors.h"
#include "core/FileNames.h"
#include "core/PackedTree.h"

namespace vrh {
namespace {

// n parts "d", each followed by sep.
std::string Parts(size_t n, const std::string& sep = "\\") {
  std::string name;
  // For example, Parts(2) gives "d\\d\\". A trailing separator adds no part.
  for (size_t i = 0; i < n; ++i) name += "d" + sep;
  return name;
}

TEST(PackagePathTest, DepthCountsOnlyRealParts) {
  const size_t max = packed_tree::kMaxDepth;
  struct Case {
    const char* what;
    std::string name;
    bool refused;
  };
  // In the dot case each step is "d\\.\\\\", so the "." part and the empty part are not counted.
  // The 900-character case shows that length is not depth.
  const Case cases[] = {
      {"as deep as allowed", Parts(max), false},
      {"as deep as allowed, no trailing separator", Parts(max - 1) + "d", false},
      {"one part deeper", Parts(max + 1), true},
      {"one part deeper, no trailing separator", Parts(max) + "d", true},
      {"empty and dot parts do not count", Parts(max, "\\.\\\\"), false},
      {"forward slashes separate too", Parts(max + 1, "/"), true},
      {"long parts, few of them", std::string(900, 'x') + "\\" + Parts(3), false},
  };
  for (const Case& c : cases) {
    if (c.refused) {
      EXPECT_THROW(PackagePath::CheckName(c.name), UnsafePathError) << c.what;
    } else {
      EXPECT_NO_THROW(PackagePath::CheckName(c.name)) << c.what;
    }
  }
}

TEST(PackagePathTest, ARefusedByteIsFoundWhereverItStands) {
  // The string "\x01" "a" is split in two so that the hex escape does not swallow the 'a'. Control
  // bytes, DEL and the characters <, | and * are refused at the start, in the middle and at the
  // end of a name.
  for (const std::string name : {"\x01", "\x01" "a", "a\x01", "a\\\x01", "a\\\x01\\b", "a\\<\\b",
                                 "a\\\\|", "./*", "a\\b\x7f\\"}) {
    EXPECT_THROW(PackagePath::CheckName(name), UnsafePathError) << EscapeControls(name);
  }
}

}  // namespace
}  // namespace vrh
