#include "app/DownloadDisplay.h"

namespace vrh {

void DownloadDisplay::StartDownloadDisplay(int count, const std::string& title,
                                           const std::string& source) {
  m_up = true;
  m_panel.ShowPanel(count, title, source);
}

void DownloadDisplay::ShowDownloadProgress(int32_t received, int32_t total,
                                           NegativeTotal negative) {
  m_panel.SetProgress(ProgressFor(received, total, negative));
}

void DownloadDisplay::EndDownloadDisplay(const std::string& text) {
  if (text.empty()) {
    m_panel.ShowClosingLine(std::string(kDownloadComplete));
  } else {
    m_panel.ShowClosingLine(text);
    m_pump.ProcessPendingEvents();
    m_pump.Sleep(kClosingPause);
  }
  m_panel.HideProgressParts();
  m_up = false;
}

DownloadProgress ProgressFor(int32_t received, int32_t total, NegativeTotal negative) {
  const bool asOne = total == 0 || (total < 0 && negative == NegativeTotal::kAsOne);
  const int64_t divisor = asOne ? 1 : total;
  const int64_t bytes = received;
  return {.barWidth = bytes * kFullBarWidth / divisor,
          .percentText = std::to_string(bytes * 100 / divisor) + "%",
          .received = received,
          .total = total};
}

}  // namespace vrh
