#pragma once

#include <string>

namespace vrh::ui {

// Where the window hands web pages and mailto: addresses to the desktop; tests record instead.
class DesktopOpener {
 public:
  virtual ~DesktopOpener() = default;
  // The outcome is not reported: a page that cannot be opened is simply not shown.
  virtual void Open(const std::string& address) = 0;
};

// The desktop's own handler (QDesktopServices).
class SystemDesktopOpener final : public DesktopOpener {
 public:
  void Open(const std::string& address) override;
};

}  // namespace vrh::ui
