/*
 * Runs the address form once per case in a fresh program directory and checks whether the notice
 * was shown and what DISABLE_TCP_UDP_1 holds afterwards.
 */
#include "app/NetworkNotice.h"

#include <gtest/gtest.h>

#include "app/LauncherFixture.h"

namespace vrh {
namespace {

TEST(AddressFormTest, ShownWhenTheAddressesDifferUnlessSwitchedOff) {
  struct Case {
    const char* switchValue;  // nullptr: absent
    const char* internal;
    bool checked;
    bool shown;
    const char* stored;
  };
  const Case cases[] = {
      {nullptr, "10.0.0.5", false, true, "<absent>"},    {nullptr, "10.0.0.5", true, true, "TRUE"},
      {nullptr, "203.0.113.9", true, false, "<absent>"}, {nullptr, "", false, true, "<absent>"},
      {"true", "10.0.0.5", false, true, "true"},         {"TRUE", "10.0.0.5", false, false, "TRUE"},
  };
  for (const Case& c : cases) {
    test::ProgramDirFixture program;
    if (c.switchValue) program.SetSetting("OPTIONS", "DISABLE_TCP_UDP_1", c.switchValue);
    program.view.noticeChecked = {c.checked};
    Launcher& launcher = program.Start();
    RunAddressForm(launcher.GetSettings(), launcher.Dialogs(), c.internal, "203.0.113.9");
    const std::vector<std::string> expected =
        c.shown ? std::vector<std::string>{"ShowNetworkNotice(address)"}
                : std::vector<std::string>{};
    EXPECT_EQ(program.view.calls, expected) << c.internal;
    EXPECT_EQ(program.Setting("OPTIONS", "DISABLE_TCP_UDP_1"), c.stored) << c.internal;
    // The form writes only the first switch.
    EXPECT_EQ(program.Setting("OPTIONS", "DISABLE_TCP_UDP_2"), "<absent>");
  }
}

}  // namespace
}  // namespace vrh
