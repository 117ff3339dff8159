#include "ui/qt/DownloadPanelView.h"

#include <algorithm>

namespace vrh::ui {
namespace {

QString Text(const std::string& text) {
  return QString::fromStdString(text);
}

// A label that grows with its text, as the layout's auto-sized labels do.
void SetAutoSizedText(QLabel* label, const QString& text) {
  label->setText(text);
  // adjustSize lets the label widen when the number grows, for example from 9 to 10, instead of
  // cutting the text off.
  label->adjustSize();
}

}  // namespace

DownloadPanelView::DownloadPanelView(const MainSkin& skin)
    : m_skin(skin),
      m_progressParts{skin.downloadingUpdate, skin.currentUpdate, skin.of,       skin.numUpdates,
                      skin.barBackground,     skin.bar,           skin.percentFinished} {}

void DownloadPanelView::ShowPanel(int count, const std::string& title, const std::string& source) {
  m_skin.status->show();
  SetAutoSizedText(m_skin.currentUpdate, "1");
  SetAutoSizedText(m_skin.numUpdates, QString::number(count));
  m_skin.percentFinished->setText("0%");
  for (QWidget* part : m_progressParts) part->show();
  m_skin.help[0]->clear();
  m_skin.help[1]->setText(Text(title));
  m_skin.help[2]->setText(Text(source));
  m_skin.help[1]->show();
  m_skin.help[2]->show();
  m_skin.help[3]->clear();
  // Raised after the show loop so the bar and the percent text sit above the bar background, which
  // was shown in the same loop.
  m_skin.bar->raise();
  m_skin.percentFinished->raise();
}

void DownloadPanelView::SetTitle(const std::string& title) {
  m_skin.help[1]->setText(Text(title));
}

void DownloadPanelView::SetSource(const std::string& source) {
  m_skin.help[2]->setText(Text(source));
}

void DownloadPanelView::SetCurrentUpdate(int number) {
  SetAutoSizedText(m_skin.currentUpdate, QString::number(number));
}

// The width is not clamped to the bar; it is only kept within what a widget can be.
void DownloadPanelView::SetProgress(const DownloadProgress& progress) {
  // A negative barWidth gives 0, and one above QWIDGETSIZE_MAX is cut to that limit, which keeps
  // the narrowing cast to int in range.
  const int64_t width = std::clamp<int64_t>(progress.barWidth, 0, QWIDGETSIZE_MAX);
  m_skin.bar->resize(static_cast<int>(width), m_skin.bar->height());
  m_skin.percentFinished->setText(Text(progress.percentText));
}

void DownloadPanelView::ShowClosingLine(const std::string& text) {
  for (QLabel* help : m_skin.help) help->hide();
  m_skin.help[0]->show();
  m_skin.help[0]->setText(Text(text));
}

void DownloadPanelView::HideProgressParts() {
  for (QWidget* part : m_progressParts) part->hide();
}

}  // namespace vrh::ui
