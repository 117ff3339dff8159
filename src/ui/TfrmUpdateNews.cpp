#include "ui/TfrmUpdateNews.h"

#include <QVBoxLayout>

namespace vrh::ui {
namespace {

// The client area of the layout's 800 x 480 window, without its frame.
constexpr int kClientWidth = 792;
constexpr int kClientHeight = 446;

}  // namespace

TfrmUpdateNews::TfrmUpdateNews(DesktopOpener& opener, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint),
      m_wb(new WebBrowser(opener, this)) {
  setObjectName("TfrmUpdateNews");
  setWindowTitle("Update News");
  resize(kClientWidth, kClientHeight);
  m_wb->setObjectName("wb");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(m_wb);
}

}  // namespace vrh::ui
