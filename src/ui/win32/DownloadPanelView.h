#pragma once

#include <array>
#include <functional>
#include <string>

#include "app/DownloadPanel.h"
#include "ui/win32/SkinCanvas.h"

namespace vrh::win32ui {

// The download panel drawn on the main window's status panel: the heading, "N of M", the bar
// and the percent, with the title and source on the second and third help lines and the
// closing line on the first. Each call changes only the controls it names, then asks for a
// repaint.
class DownloadPanelView final : public DownloadPanel {
 public:
  DownloadPanelView(MainSkin& skin, std::function<void()> repaint);

  void ShowPanel(int count, const std::string& title, const std::string& source) override;
  void SetTitle(const std::string& title) override;
  void SetSource(const std::string& source) override;
  void SetCurrentUpdate(int number) override;
  void SetProgress(const DownloadProgress& progress) override;
  void ShowClosingLine(const std::string& text) override;
  void HideProgressParts() override;

 private:
  void ShowProgressParts(bool visible);

  MainSkin& m_skin;
  std::function<void()> m_repaint;
};

}  // namespace vrh::win32ui
