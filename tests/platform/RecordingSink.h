#pragma once

#include <string>
#include <vector>

#include "platform/MessageSink.h"

namespace vrh::test {

// Keeps every message instead of showing it.
class RecordingSink : public MessageSink {
 public:
  void ShowMessage(const std::string& text) override { messages.push_back(text); }
  std::vector<std::string> messages;
};

}  // namespace vrh::test
