#pragma once

#include <string>

namespace vrh {

// Whether the desktop shows a top-level window whose title is title and whose window class is
// className, both compared exactly. No desktop to ask (no display) means none is found; a window
// that goes away while it is looked at is skipped.
bool TopLevelWindowExists(const std::string& title, const std::string& className);

}  // namespace vrh
