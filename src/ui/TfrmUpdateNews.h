#pragma once

#include "ui/PlaceholderWindow.h"

namespace vrh::ui {

// The update-news window, created when needed and freed after it was shown.
class TfrmUpdateNews final : public PlaceholderWindow {
 public:
  explicit TfrmUpdateNews(QStringList& asked, QWidget* parent = nullptr)
      : PlaceholderWindow("TfrmUpdateNews", asked, parent) {}
};

}  // namespace vrh::ui
