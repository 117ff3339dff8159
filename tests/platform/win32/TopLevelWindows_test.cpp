/*
 * Shows a window from another process, the test program, and looks it up from here: found only
 * with the exact title and class, and gone once that child has exited.
 */
#include "platform/TopLevelWindows.h"

#include <gtest/gtest.h>

#include "support/win32/WindowsChild.h"

namespace vrh {
namespace {

using test::Child;
using test::NamedEvent;
using test::TestProgramLine;

// The game client's window as another program shows it.
TEST(TopLevelWindowExists, FindsAnotherProgramsWindowByTitleAndClass) {
  NamedEvent done;
  NamedEvent ready(done.name() + L"-ready");
  Child game(TestProgramLine({L"window", L"Varnholt", L"MainClass.MainClass", done.name()}), ".");
  ASSERT_TRUE(game.started());
  // Waits until the child signals that its window is up.
  ASSERT_TRUE(ready.WaitSet());
  EXPECT_TRUE(TopLevelWindowExists("Varnholt", "MainClass.MainClass"));
  EXPECT_FALSE(TopLevelWindowExists("Varnholt", "OtherClass"));
  EXPECT_FALSE(TopLevelWindowExists("Varnholt 2", "MainClass.MainClass"));
  done.Set();
  EXPECT_EQ(game.Wait(), 0);
  EXPECT_FALSE(TopLevelWindowExists("Varnholt", "MainClass.MainClass"));
}

}  // namespace
}  // namespace vrh
