#pragma once

#include "ui/PlaceholderWindow.h"

namespace vrh::ui {

// The troubleshooting window.
class TfrmProblems final : public PlaceholderWindow {
 public:
  explicit TfrmProblems(QStringList& asked, QWidget* parent = nullptr)
      : PlaceholderWindow("TfrmProblems", asked, parent) {}
};

}  // namespace vrh::ui
