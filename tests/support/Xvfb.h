#pragma once

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <unistd.h>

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

  // The server never resets: by default it does when its last client leaves, and a connection
  // made meanwhile is refused. Display numbers are taken from a wide range, away from the low
  // ones that servers of tests running in parallel take and free all the time; a number that is
  // taken, or a server that does not answer, is tried again elsewhere.
  Xvfb() {
    for (int attempt = 0; attempt < kAttempts && m_name.empty(); ++attempt) Start(attempt);
    if (m_name.empty()) throw std::runtime_error("Xvfb did not start");
    m_display.emplace("DISPLAY", m_name);
  }
  // Asked to end, the server removes its socket and lock files.
  ~Xvfb() { Stop(); }
  Xvfb(const Xvfb&) = delete;
  Xvfb& operator=(const Xvfb&) = delete;

  const std::string& name() const { return m_name; }

 private:
  static constexpr int kAttempts = 8;
  static constexpr int kFirstNumber = 100;
  static constexpr int kNumbers = 800;

  void Start(int attempt) {
    const int number = kFirstNumber + (getpid() * 7 + attempt * 131) % kNumbers;
    m_process.emplace(std::vector<std::string>{kProgram, ":" + std::to_string(number), "-displayfd",
                                               "1", "-noreset", "-nolisten", "tcp", "-screen",
                                               "0", "640x480x24"});
    std::string reported;
    if (m_process->readLine(reported) && !reported.empty() && Answers(":" + reported)) {
      m_name = ":" + reported;
      return;
    }
    Stop();
  }
  void Stop() {
    if (!m_process) return;
    m_process->signal(SIGTERM);
    m_process->wait();
    m_process.reset();
  }
  static bool Answers(const std::string& name) {
    Display* display = XOpenDisplay(name.c_str());
    if (display == nullptr) return false;
    XCloseDisplay(display);
    return true;
  }

  std::optional<ChildProcess> m_process;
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
