/*
 * Declares the updater-error dialog as a PlaceholderWindow named TfrmProblemsWithUpdater, which
 * records into the caller's asked list.
 */
#pragma once

#include "ui/PlaceholderWindow.h"

namespace vrh::ui {

// The updater-error dialog.
class TfrmProblemsWithUpdater final : public PlaceholderWindow {
 public:
  explicit TfrmProblemsWithUpdater(QStringList& asked, QWidget* parent = nullptr)
      : PlaceholderWindow("TfrmProblemsWithUpdater", asked, parent) {}
};

}  // namespace vrh::ui
