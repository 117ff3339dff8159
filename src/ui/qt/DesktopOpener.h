#pragma once

#include <QUrl>

#include <string>

namespace vrh::ui {

// Where the window hands web pages and mailto: addresses to the desktop; tests record instead.
class DesktopOpener {
 public:
  virtual ~DesktopOpener() = default;
  // The outcome is not reported: a page that cannot be opened is simply not shown.
  virtual void Open(const std::string& address) = 0;
};

// The address as it leaves for the desktop's handler: parsed as a URL, which percent-encodes
// blanks, angle brackets and line breaks; the handler (xdg-open on X11) is given its encoded form.
QUrl DesktopUrl(const std::string& address);

// The desktop's own handler (QDesktopServices).
class SystemDesktopOpener final : public DesktopOpener {
 public:
  void Open(const std::string& address) override;
};

}  // namespace vrh::ui
