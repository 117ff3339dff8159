/*
 * Checks that AfterFirstFrame calls its callback once, only after the window's first paint, and
 * that ExitAfterFirstFrameRequested holds only for the exact value "1". The first test pumps
 * events before and after show; the second sets the variable for each case through ScopedEnv.
 */
#include "ui/qt/AfterFirstFrame.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/ScopedEnv.h"

namespace vrh::ui {
namespace {

TEST(AfterFirstFrameTest, CallsOnceAfterTheFirstPaintAndNotBeforeTheWindowIsShown) {
  QWidget window(nullptr, Qt::FramelessWindowHint);
  window.setFixedSize(600, 450);
  int exits = 0;
  new AfterFirstFrame(window, [&exits] { ++exits; });

  QCoreApplication::processEvents();
  // Pumping events before show must not count as a first frame.
  EXPECT_EQ(exits, 0);

  window.show();
  // Waits up to 10 seconds on the outcome rather than a fixed number of event passes, since the
  // first paint may take several.
  const QDeadlineTimer deadline(10000);
  while (exits == 0 && !deadline.hasExpired()) QCoreApplication::processEvents();
  EXPECT_EQ(exits, 1);

  // A forced repaint is a later frame and must not call the callback again.
  window.repaint();
  QCoreApplication::processEvents();
  EXPECT_EQ(exits, 1);
}

TEST(AfterFirstFrameTest, OnlyTheValueOneAsksForTheEnd) {
  const std::pair<std::optional<std::string>, bool> cases[] = {
      {std::nullopt, false}, {"1", true}, {"", false}, {"0", false}, {"yes", false}, {"11", false},
  };
  for (const auto& [value, requested] : cases) {
    const vrh::test::ScopedEnv variable(kExitAfterFirstFrameVariable, value);
    EXPECT_EQ(ExitAfterFirstFrameRequested(), requested) << value.value_or("(unset)");
  }
}

}  // namespace
}  // namespace vrh::ui
