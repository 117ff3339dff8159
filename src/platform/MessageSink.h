#pragma once

#include <cstdio>
#include <string>

namespace vrh {

// Where a tool reports a failure to the person using the program: the launcher shows a message
// box, console programs print to standard error.
class MessageSink {
 public:
  virtual ~MessageSink() = default;
  virtual void ShowMessage(const std::string& text) = 0;
};

// Prints each message as one line on standard error.
class StderrMessageSink : public MessageSink {
 public:
  void ShowMessage(const std::string& text) override { std::fprintf(stderr, "%s\n", text.c_str()); }
};

}  // namespace vrh
