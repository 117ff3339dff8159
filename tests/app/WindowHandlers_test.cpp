#include "app/WindowHandlers.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

#include "app/ClosingGuard.h"
#include "app/LauncherFixture.h"

namespace vrh {
namespace {

using B = LauncherButton;
using Calls = std::vector<std::string>;

class WindowHandlersTest : public testing::Test, public test::ProgramDirFixture {
 protected:
  WindowHandlersTest() {
    Start().Play() = PlayStatus::Online();
    handlers.emplace(*launcher, view, view);
  }

  const Calls kPlayGameStarts = {"SetBusyCursor", "SetPlayGameEnabled(false)", "PlayClickSound",
                                 "StartUpdateTimer"};
  std::optional<WindowHandlers> handlers;
};

// While a handler waits, the window handles its events: a page opens, Play Game does nothing,
// whether the waiting handler is a timer's or another click's. Once it has ended, Play Game acts.
TEST_F(WindowHandlersTest, PlayGameIsIgnoredWhileAnotherHandlerRuns) {
  handlers->Run([&] {
    EXPECT_TRUE(handlers->Running());
    handlers->Click(B::kPlayGame);
    handlers->Click(B::kViewWebsite);
  });
  view.onCall = [&](const std::string& call) {
    if (call.starts_with("ShowProblemsWindow")) handlers->Click(B::kPlayGame);
  };
  handlers->Click(B::kProblems);
  view.onCall = nullptr;
  EXPECT_EQ(view.calls, (Calls{"PlayClickSound", "OpenDocument(http://127.0.0.1:1)",
                               "ShowProblemsWindow -> Cancel"}));
  EXPECT_FALSE(handlers->Running());

  view.calls.clear();
  handlers->Click(B::kPlayGame);
  EXPECT_EQ(view.calls, kPlayGameStarts);
}

// What leaves a handler is shown, a close's unwinding silently; either way the handler has
// ended, and Play Game is taken again.
TEST_F(WindowHandlersTest, WhatLeavesAHandlerIsShownAndTheHandlerHasEnded) {
  handlers->Run([] { throw std::runtime_error("Unable to write to vrh.cfg"); });
  handlers->Run([] { throw LauncherClosing{}; });
  EXPECT_EQ(view.calls, Calls{"ShowMessage(Unable to write to vrh.cfg)"});
  EXPECT_FALSE(handlers->Running());

  view.calls.clear();
  handlers->Click(B::kPlayGame);
  EXPECT_EQ(view.calls, kPlayGameStarts);
}

}  // namespace
}  // namespace vrh
