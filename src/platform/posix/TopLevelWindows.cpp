// The desktop of a POSIX system is reached through X11.
#include "platform/TopLevelWindows.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace vrh {
namespace {

struct DisplayCloser {
  void operator()(Display* display) const { XCloseDisplay(display); }
};
using DisplayPtr = std::unique_ptr<Display, DisplayCloser>;

struct XFreer {
  void operator()(void* data) const { XFree(data); }
};

// A window can vanish between being listed and being read; Xlib's default handler would end the
// program on the error that follows. While one of these lives, X errors are ignored and the
// failing call simply reports nothing.
class IgnoreXErrors {
 public:
  IgnoreXErrors() : m_previous(XSetErrorHandler(Ignore)) {}
  ~IgnoreXErrors() { XSetErrorHandler(m_previous); }
  IgnoreXErrors(const IgnoreXErrors&) = delete;
  IgnoreXErrors& operator=(const IgnoreXErrors&) = delete;

 private:
  static int Ignore(Display*, XErrorEvent*) { return 0; }
  int (*m_previous)(Display*, XErrorEvent*);
};

// The value of a property holding items of format 8 or 32, as it is stored; empty when the
// window lacks it or it has another type.
template <typename Item>
std::vector<Item> ReadProperty(Display* display, Window window, Atom property, Atom type) {
  Atom actualType = None;
  int actualFormat = 0;
  unsigned long count = 0;
  unsigned long remaining = 0;
  unsigned char* data = nullptr;
  const int status = XGetWindowProperty(display, window, property, 0, 0x7fffffff, False, type,
                                        &actualType, &actualFormat, &count, &remaining, &data);
  const std::unique_ptr<unsigned char, XFreer> owned(data);
  if (status != Success || !data || actualType != type) return {};
  // Xlib hands format-32 items over as longs.
  const auto* items = reinterpret_cast<const Item*>(data);
  return std::vector<Item>(items, items + count);
}

// The top-level client windows: the window manager's list when it keeps one, else the root
// window's children.
std::vector<Window> ClientWindows(Display* display) {
  const Window root = DefaultRootWindow(display);
  const Atom clientList = XInternAtom(display, "_NET_CLIENT_LIST", False);
  std::vector<Window> windows = ReadProperty<Window>(display, root, clientList, XA_WINDOW);
  if (!windows.empty()) return windows;
  Window rootReturn = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(display, root, &rootReturn, &parent, &children, &count)) return {};
  const std::unique_ptr<Window, XFreer> owned(children);
  return std::vector<Window>(children, children + count);
}

// The title as the desktop shows it: _NET_WM_NAME (UTF-8) when set, else WM_NAME.
std::string Title(Display* display, Window window) {
  const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
  const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  const std::vector<char> name = ReadProperty<char>(display, window, netName, utf8);
  if (!name.empty()) return std::string(name.begin(), name.end());
  char* plain = nullptr;
  if (!XFetchName(display, window, &plain) || !plain) return {};
  const std::unique_ptr<char, XFreer> owned(plain);
  return plain;
}

// WM_CLASS holds two strings: the instance name (res_name), which a user may change per program
// start, and the class name (res_class), which names the kind of program. The class name is the
// counterpart of a Windows window class, so that is the one compared. Java's AWT on X11 spells
// it with the dots of the program's main class turned into dashes ("a.B" becomes "a-B"), so that
// spelling of className counts too.
bool ClassMatches(Display* display, Window window, const std::string& className) {
  XClassHint hint{};
  if (!XGetClassHint(display, window, &hint)) return false;
  const std::unique_ptr<char, XFreer> name(hint.res_name);
  const std::unique_ptr<char, XFreer> windowClass(hint.res_class);
  if (!hint.res_class) return false;
  std::string awtSpelling = className;
  std::replace(awtSpelling.begin(), awtSpelling.end(), '.', '-');
  return className == hint.res_class || awtSpelling == hint.res_class;
}

}  // namespace

bool TopLevelWindowExists(const std::string& title, const std::string& className) {
  const DisplayPtr display(XOpenDisplay(nullptr));
  if (!display) return false;
  const IgnoreXErrors ignoreErrors;
  const std::vector<Window> windows = ClientWindows(display.get());
  return std::any_of(windows.begin(), windows.end(), [&](Window window) {
    return Title(display.get(), window) == title && ClassMatches(display.get(), window, className);
  });
}

}  // namespace vrh
