#include "app/ErrorReport.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/FakeView.h"
#include "core/ProgramPaths.h"
#include "support/TempDir.h"

namespace vrh {
namespace {

TEST(CheckErrorLogTest, OffersALogOfAHundredBytesOrMore) {
  struct Case {
    const char* name;             // below the program directory
    std::optional<size_t> bytes;  // none: no log
    bool offered;
  };
  const Case cases[] = {
      {"Log/betaErrorLog.out", std::nullopt, false},
      {"Log/betaErrorLog.out", 99, false},
      {"Log/betaErrorLog.out", 100, true},
      {"LOG/BETAERRORLOG.OUT", 5000, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.bytes.value_or(0)));
    test::TempDir dir;
    std::filesystem::create_directories((dir / c.name).parent_path());
    if (c.bytes) test::WriteFile(dir / c.name, std::string(*c.bytes, '\n'));
    test::FakeView view;
    CheckErrorLog(ProgramPaths(dir.path()), view);
    EXPECT_EQ(view.calls,
              c.offered ? std::vector<std::string>{"ShowErrorReport"} : std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace vrh
