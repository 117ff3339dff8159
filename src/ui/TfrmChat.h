#pragma once

#include "ui/PlaceholderWindow.h"

namespace vrh::ui {

// The live-chat window, created when needed and freed after it was shown.
class TfrmChat final : public PlaceholderWindow {
 public:
  explicit TfrmChat(QStringList& asked, QWidget* parent = nullptr)
      : PlaceholderWindow("TfrmChat", asked, parent) {}
};

}  // namespace vrh::ui
