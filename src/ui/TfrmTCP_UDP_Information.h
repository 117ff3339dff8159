/*
 * Declares the network notice as a PlaceholderWindow named TfrmTCP_UDP_Information, which records
 * into the caller's asked list.
 */
#pragma once

#include "ui/PlaceholderWindow.h"

namespace vrh::ui {

// The network notice.
class TfrmTCP_UDP_Information final : public PlaceholderWindow {
 public:
  explicit TfrmTCP_UDP_Information(QStringList& asked, QWidget* parent = nullptr)
      : PlaceholderWindow("TfrmTCP_UDP_Information", asked, parent) {}
};

}  // namespace vrh::ui
