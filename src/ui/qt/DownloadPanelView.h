#pragma once

#include <QLabel>

#include <array>
#include <string>

#include "app/DownloadPanel.h"
#include "ui/qt/SkinBuilder.h"

namespace vrh::ui {

// The download panel drawn on the main window's status panel: the heading, "N of M", the bar
// and the percent, with the title and source on the second and third help lines and the
// closing line on the first. Each call changes only the widgets it names.
class DownloadPanelView final : public DownloadPanel {
 public:
  explicit DownloadPanelView(const MainSkin& skin);

  void ShowPanel(int count, const std::string& title, const std::string& source) override;
  void SetTitle(const std::string& title) override;
  void SetSource(const std::string& source) override;
  void SetCurrentUpdate(int number) override;
  void SetProgress(const DownloadProgress& progress) override;
  void ShowClosingLine(const std::string& text) override;
  void HideProgressParts() override;

 private:
  const MainSkin& m_skin;
  // The parts ShowPanel shows and HideProgressParts hides, listed once.
  std::array<QWidget*, 7> m_progressParts;
};

}  // namespace vrh::ui
