#include "platform/ConsoleMessages.h"

#include <windows.h>

#include <string>

#include "files/win32/WideText.h"
#include "platform/Process.h"

namespace vrh {
namespace {

// A message box captioned with the program's name, as the framework's message box is.
class MessageBoxSink : public MessageSink {
 public:
  void ShowMessage(const std::string& text) override {
    const std::wstring caption = OwnExecutablePath().stem().wstring();
    MessageBoxW(nullptr, Widen(text).c_str(), caption.c_str(), MB_OK);
  }
};

}  // namespace

std::unique_ptr<MessageSink> MakeConsoleMessageSink() {
  return std::make_unique<MessageBoxSink>();
}

}  // namespace vrh
