#pragma once

#include <string>

#include "platform/MessageSink.h"

namespace vrh {

// Message boxes, modal: ShowMessage (from MessageSink) has an OK button only.
class MessageBoxes : public MessageSink {
 public:
  // A confirmation box with the buttons Yes and No; true for Yes.
  virtual bool AskYesNo(const std::string& question) = 0;
};

}  // namespace vrh
