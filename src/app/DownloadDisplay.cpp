/*
 * Turns download events into calls on the panel, tracking in m_up whether the panel is up and
 * adding the cap to every source line.
 */
#include "app/DownloadDisplay.h"

#include <string>

namespace vrh {

void DownloadDisplay::StartDownloadDisplay(int count, const std::string& title,
                                           const std::string& source) {
  m_up = true;
  m_panel.ShowPanel(count, title, SourceLine(source));
}

std::string DownloadDisplay::SourceLine(const std::string& source) const {
  // With a cap of 2097152 and a source "web", this gives "web (at most 2 MiB/s)".
  return m_cap > 0 ? source + " (" + DescribeCap(m_cap) + ")" : source;
}

std::string DescribeCap(int64_t bytesPerSecond) {
  constexpr int64_t kKib = 1024;
  constexpr int64_t kMib = kKib * kKib;
  const auto inUnit = [bytesPerSecond](int64_t unit, const char* name) {
    // Tenths are truncated: 1600000 B/s gives 16000000 / 1048576 = 15 tenths, shown as "1.5".
    const int64_t tenths = bytesPerSecond * 10 / unit;
    std::string text = std::to_string(tenths / 10);
    if (tenths % 10 != 0) text += "." + std::to_string(tenths % 10);
    return "at most " + text + " " + name + "/s";
  };
  if (bytesPerSecond >= kMib) return inUnit(kMib, "MiB");
  if (bytesPerSecond >= kKib) return inUnit(kKib, "KiB");
  return "at most " + std::to_string(bytesPerSecond) + " B/s";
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
    // Pending events are handled once so that the closing line is painted before the sleep.
    m_pump.ProcessPendingEvents();
    m_pump.Sleep(kClosingPause);
  }
  m_panel.HideProgressParts();
  m_up = false;
}

DownloadProgress ProgressFor(int32_t received, int32_t total, NegativeTotal negative) {
  // With kAsIs a negative total is the divisor: received 50 of total -100 gives a width of -150
  // and "-50%".
  const bool asOne = total == 0 || (total < 0 && negative == NegativeTotal::kAsOne);
  const int64_t divisor = asOne ? 1 : total;
  // Widening before multiplying keeps received × 300 and × 100 inside 64 bits for any int32 count.
  const int64_t bytes = received;
  return {.barWidth = bytes * kFullBarWidth / divisor,
          .percentText = std::to_string(bytes * 100 / divisor) + "%",
          .received = received,
          .total = total};
}

}  // namespace vrh
