#pragma once

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <csignal>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/ChildProcess.h"
#include "support/ScopedEnv.h"

namespace vrh::test {

// A virtual X display of its own (Xvfb picks a free display number), stopped with the object.
// While it lives, DISPLAY names it; the previous value comes back afterwards.
class Xvfb {
 public:
  static constexpr const char* kProgram = "/usr/bin/Xvfb";

  static bool Installed() { return std::filesystem::exists(kProgram); }

  Xvfb()
      : m_process(std::vector<std::string>{kProgram, "-displayfd", "1", "-nolisten", "tcp",
                                           "-screen", "0", "640x480x24"}) {
    std::string number;
    if (!m_process.readLine(number) || number.empty())
      throw std::runtime_error("Xvfb did not start");
    m_name = ":" + number;
    m_display.emplace("DISPLAY", m_name);
  }
  // Asked to end, the server removes its socket and lock files.
  ~Xvfb() {
    m_process.signal(SIGTERM);
    m_process.wait();
  }
  Xvfb(const Xvfb&) = delete;
  Xvfb& operator=(const Xvfb&) = delete;

  const std::string& name() const { return m_name; }

 private:
  ChildProcess m_process;
  std::string m_name;
  std::optional<ScopedEnv> m_display;
};

// A top-level window with a title and a WM_CLASS, on a connection of its own; gone with the
// object.
class TestWindow {
 public:
  TestWindow(const std::string& display, const std::string& title, const std::string& instance,
             const std::string& windowClass)
      : m_display(XOpenDisplay(display.c_str())) {
    if (!m_display) throw std::runtime_error("cannot open display " + display);
    m_window = XCreateSimpleWindow(m_display.get(), DefaultRootWindow(m_display.get()), 0, 0, 100,
                                   50, 0, 0, 0);
    XStoreName(m_display.get(), m_window, title.c_str());
    std::string name = instance;
    std::string kind = windowClass;
    XClassHint hint{name.data(), kind.data()};
    XSetClassHint(m_display.get(), m_window, &hint);
    XMapWindow(m_display.get(), m_window);
    XSync(m_display.get(), False);
  }

  Window id() const { return m_window; }

  // Sets the title as a modern toolkit does, beside WM_NAME.
  void SetNetTitle(const std::string& title) {
    XChangeProperty(m_display.get(), m_window, XInternAtom(m_display.get(), "_NET_WM_NAME", False),
                    XInternAtom(m_display.get(), "UTF8_STRING", False), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(title.data()),
                    static_cast<int>(title.size()));
    XSync(m_display.get(), False);
  }

  // Sets the root window's _NET_CLIENT_LIST, as a window manager keeps it.
  void PublishClientList(const std::vector<Window>& windows) {
    std::vector<unsigned long> items(windows.begin(), windows.end());
    XChangeProperty(m_display.get(), DefaultRootWindow(m_display.get()),
                    XInternAtom(m_display.get(), "_NET_CLIENT_LIST", False), XA_WINDOW, 32,
                    PropModeReplace, reinterpret_cast<unsigned char*>(items.data()),
                    static_cast<int>(items.size()));
    XSync(m_display.get(), False);
  }

 private:
  struct Closer {
    void operator()(Display* display) const { XCloseDisplay(display); }
  };
  std::unique_ptr<Display, Closer> m_display;
  Window m_window = 0;
};

}  // namespace vrh::test
