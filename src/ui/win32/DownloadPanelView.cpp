/*
 * Writes the download panel's state into the shared MainSkin's text and visibility fields, then
 * calls the repaint callback so the owner redraws. The view keeps nothing of its own beyond those
 * two members. ShowPanel resets the counter and percent and makes the progress parts visible;
 * ShowClosingLine later hides every help line but the first.
 */
#include "ui/win32/DownloadPanelView.h"

#include <algorithm>
#include <climits>
#include <utility>

#include "files/win32/WideText.h"

namespace vrh::win32ui {

DownloadPanelView::DownloadPanelView(MainSkin& skin, std::function<void()> repaint)
    : m_skin(skin), m_repaint(std::move(repaint)) {}

// Toggles the heading, counter, "of", total, percent and both bar rectangles together, without
// repainting; each caller repaints afterwards.
void DownloadPanelView::ShowProgressParts(bool visible) {
  for (SkinText* text : {&m_skin.downloadingUpdate, &m_skin.currentUpdate, &m_skin.of,
                         &m_skin.numUpdates, &m_skin.percentFinished}) {
    text->visible = visible;
  }
  m_skin.barBackground.visible = visible;
  m_skin.bar.visible = visible;
}

void DownloadPanelView::ShowPanel(int count, const std::string& title, const std::string& source) {
  m_skin.status.visible = true;
  // A new panel always starts at the first update and 0%; with count 3 the counter reads "1 of 3".
  m_skin.currentUpdate.text = L"1";
  m_skin.numUpdates.text = std::to_wstring(count);
  m_skin.percentFinished.text = L"0%";
  ShowProgressParts(true);
  m_skin.help[0].text.clear();
  m_skin.help[1].text = Widen(title);
  m_skin.help[2].text = Widen(source);
  m_skin.help[1].visible = true;
  m_skin.help[2].visible = true;
  m_skin.help[3].text.clear();
  m_repaint();
}

void DownloadPanelView::SetTitle(const std::string& title) {
  m_skin.help[1].text = Widen(title);
  m_repaint();
}

void DownloadPanelView::SetSource(const std::string& source) {
  m_skin.help[2].text = Widen(source);
  m_repaint();
}

void DownloadPanelView::SetCurrentUpdate(int number) {
  m_skin.currentUpdate.text = std::to_wstring(number);
  m_repaint();
}

// The width is not clamped to the bar; it is only kept within what a rectangle can be.
void DownloadPanelView::SetProgress(const DownloadProgress& progress) {
  // barWidth -5 becomes 0, and a 64-bit width of 5000000000 becomes INT_MAX / 2.
  m_skin.bar.area.width = static_cast<int>(std::clamp<int64_t>(progress.barWidth, 0, INT_MAX / 2));
  m_skin.percentFinished.text = Widen(progress.percentText);
  m_repaint();
}

void DownloadPanelView::ShowClosingLine(const std::string& text) {
  // Every help line is hidden first, so the title and source lines from ShowPanel disappear and
  // only the closing line stays.
  for (SkinText& line : m_skin.help) line.visible = false;
  m_skin.help[0].visible = true;
  m_skin.help[0].text = Widen(text);
  m_repaint();
}

void DownloadPanelView::HideProgressParts() {
  ShowProgressParts(false);
  m_repaint();
}

}  // namespace vrh::win32ui
