#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/DownloadPanel.h"
#include "app/EventPump.h"

namespace vrh {

// The closing line of a download that ended well.
inline constexpr std::string_view kDownloadComplete = "Download Complete";
// How long a closing line other than kDownloadComplete stays before the progress parts go.
inline constexpr std::chrono::milliseconds kClosingPause{500};
// The width of the full bar, in pixels.
inline constexpr int64_t kFullBarWidth = 300;

// How a negative total is divided: package fetches count it as 1, as they do a total of 0.
enum class NegativeTotal { kAsIs, kAsOne };

// The download display's rules over the main window's panel: whether the panel is up, the bar's
// width and the percentage, the closing line and its pause. The panel only draws.
class DownloadDisplay {
 public:
  // capBytesPerSecond: the downloads' cap, named beside the source (0: none).
  DownloadDisplay(DownloadPanel& panel, EventPump& pump, int64_t capBytesPerSecond = 0)
      : m_panel(panel), m_pump(pump), m_cap(capBytesPerSecond) {}

  // Puts the panel up at update 1 of count.
  void StartDownloadDisplay(int count, const std::string& title, const std::string& source);
  void SetDownloadTitle(const std::string& title) { m_panel.SetTitle(title); }
  void SetDownloadSource(const std::string& source) { m_panel.SetSource(SourceLine(source)); }
  void SetCurrentUpdate(int number) { m_panel.SetCurrentUpdate(number); }
  // The bar and the percentage for received of total bytes.
  void ShowDownloadProgress(int32_t received, int32_t total, NegativeTotal negative);
  // Shows the closing line (kDownloadComplete for an empty text; any other text is drawn, then
  // stays kClosingPause without the window handling input) and takes the progress parts down.
  void EndDownloadDisplay(const std::string& text);
  // True between StartDownloadDisplay and EndDownloadDisplay.
  bool IsUp() const { return m_up; }

 private:
  std::string SourceLine(const std::string& source) const;

  DownloadPanel& m_panel;
  EventPump& m_pump;
  int64_t m_cap;
  bool m_up = false;
};

// A cap in bytes a second as the panel names it: "at most 2 MiB/s", "at most 512 KiB/s",
// "at most 1.5 MiB/s", "at most 100 B/s".
std::string DescribeCap(int64_t bytesPerSecond);

// The figures the panel draws for received of total bytes: received ÷ divisor × 300 pixels and
// × 100 percent, both truncated toward zero in 64 bits; the divisor is the total, or 1 for a
// total of 0 (and for a negative one with NegativeTotal::kAsOne).
DownloadProgress ProgressFor(int32_t received, int32_t total, NegativeTotal negative);

}  // namespace vrh
