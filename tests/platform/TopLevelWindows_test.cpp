/*
 * Checks TopLevelWindowExists against windows made by TestWindow on a private Xvfb display, always
 * asking for the title "Varnholt" with the class "MainClass.MainClass". A window counts only when
 * it carries both the exact title and the exact class itself, and its UTF-8 title takes precedence
 * over WM_NAME. Once a client list is published, only the windows in it are looked at, and a
 * listed id that names no window is passed over. Without DISPLAY nothing is found.
 */
#include "platform/TopLevelWindows.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/ScopedEnv.h"
#include "support/Xvfb.h"

namespace vrh {
namespace {

using test::TestWindow;
using test::Xvfb;

// Both strings are matched exactly: a trailing space, a lower-case class or another title all fail
// below.
constexpr const char* kTitle = "Varnholt";
constexpr const char* kClass = "MainClass.MainClass";

class TopLevelWindowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // GTEST_SKIP returns before the emplace and the body is not run, so m_xvfb is only read once
    // it holds a server.
    if (!Xvfb::Installed()) GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb)";
    m_xvfb.emplace();
  }
  const std::string& DisplayName() const { return m_xvfb->name(); }

 private:
  // Optional so the server starts in SetUp, after the install check, and not in the constructor.
  std::optional<Xvfb> m_xvfb;
};

TEST_F(TopLevelWindowsTest, NeedsTitleAndClassOnTheSameWindow) {
  struct Case {
    const char* title;
    const char* instance;
    const char* windowClass;
    bool found;
  };
  const Case cases[] = {
      {kTitle, "game", kClass, true},
      // How Java's AWT names the class of a window of MainClass.MainClass on X11.
      {kTitle, "MainClass-MainClass", "MainClass-MainClass", true},
      {kTitle, kClass, "Other", false},  // the instance name is not the class
      {kTitle, "game", "mainclass.mainclass", false},
      {"Varnholt ", "game", kClass, false},
      {"Other", "game", kClass, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.title) + " / " + c.instance + " / " + c.windowClass);
    const TestWindow window(DisplayName(), c.title, c.instance, c.windowClass);
    // Each window is destroyed at the end of its iteration, so every lookup sees exactly one test
    // window and an earlier case cannot satisfy a later one.
    EXPECT_EQ(TopLevelWindowExists(kTitle, kClass), c.found);
  }
}

TEST_F(TopLevelWindowsTest, TitleAndClassOnDifferentWindowsDoNotCount) {
  const TestWindow titled(DisplayName(), kTitle, "game", "Other");
  const TestWindow classed(DisplayName(), "Other", "game", kClass);
  EXPECT_FALSE(TopLevelWindowExists(kTitle, kClass));
}

TEST_F(TopLevelWindowsTest, TheUtf8TitleComesBeforeWmName) {
  TestWindow window(DisplayName(), "Other", "game", kClass);
  window.SetNetTitle(kTitle);
  EXPECT_TRUE(TopLevelWindowExists(kTitle, kClass));
  window.SetNetTitle("Varnholt - Other");
  EXPECT_FALSE(TopLevelWindowExists(kTitle, kClass));
}

TEST_F(TopLevelWindowsTest, UsesTheWindowManagersClientListWhenThereIsOne) {
  TestWindow game(DisplayName(), kTitle, "game", kClass);
  EXPECT_TRUE(TopLevelWindowExists(kTitle, kClass));
  const TestWindow other(DisplayName(), "Other", "other", "Other");
  // Only other is listed, so the game window, though still open, is no longer found.
  game.PublishClientList({other.id()});
  EXPECT_FALSE(TopLevelWindowExists(kTitle, kClass));
  // A listed window that no longer exists is skipped without ending the program.
  game.PublishClientList({0x7ffffff, game.id()});
  EXPECT_TRUE(TopLevelWindowExists(kTitle, kClass));
}

TEST(TopLevelWindowsNoDisplay, FindsNothing) {
  // DISPLAY is removed for this scope only; this test uses no fixture, so no Xvfb runs.
  const test::ScopedEnv noDisplay("DISPLAY", std::nullopt);
  EXPECT_FALSE(TopLevelWindowExists(kTitle, kClass));
}

}  // namespace
}  // namespace vrh
