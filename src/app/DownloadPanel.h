#pragma once

#include <cstdint>
#include <string>

namespace vrh {

// What the download panel draws, told by DownloadDisplay; the panel keeps no rule of its own.
struct DownloadProgress {
  // The filled bar's width in pixels: 0 to 300 for a sane count, wider (never clamped) when more
  // than the total has arrived. A view caps only what it can draw.
  int64_t barWidth = 0;
  // The percentage as shown, "N%" (not clamped either).
  std::string percentText;
  // The counts the width and the text come from, for a view that shows bytes as well.
  int32_t received = 0;
  int32_t total = 0;
};

// The main window's download panel: drawing primitives only.
class DownloadPanel {
 public:
  virtual ~DownloadPanel() = default;

  // Shows the status picture and the heading "Downloading Update ", update 1 of count, the
  // title on the second help line and the source on the third (the first and fourth help lines
  // emptied), the empty bar under the filled one (its width unchanged) and "0%" over both.
  virtual void ShowPanel(int count, const std::string& title, const std::string& source) = 0;
  // The second help line shows the title (the panel may be down).
  virtual void SetTitle(const std::string& title) = 0;
  // The third help line shows the source (the panel may be down).
  virtual void SetSource(const std::string& source) = 0;
  // The number of the update being fetched, in decimal (the panel may be down).
  virtual void SetCurrentUpdate(int number) = 0;
  // The bar's width and the percentage.
  virtual void SetProgress(const DownloadProgress& progress) = 0;
  // Hides the four help lines, then shows the first one with the text.
  virtual void ShowClosingLine(const std::string& text) = 0;
  // Hides the heading, the update numbers, both bars and the percentage; the status picture and
  // the closing line stay.
  virtual void HideProgressParts() = 0;
};

}  // namespace vrh
