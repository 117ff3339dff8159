#pragma once

#include "ui/PlaceholderWindow.h"

namespace vrh::ui {

// The error-report window.
class TfrmSendErrorReport final : public PlaceholderWindow {
 public:
  explicit TfrmSendErrorReport(QStringList& asked, QWidget* parent = nullptr)
      : PlaceholderWindow("TfrmSendErrorReport", asked, parent) {}
};

}  // namespace vrh::ui
