#include "ui/qt/TfrmUpdateNews.h"

#include <QStringDecoder>
#include <QVBoxLayout>

#include "app/WebWindows.h"

namespace vrh::ui {
namespace {

// The client area of the layout's 800 x 480 window, without its frame.
constexpr int kClientWidth = 792;
constexpr int kClientHeight = 446;

// The text of bytes in a character set; one the system does not know reads as the game's code page.
QString TextIn(const std::string& bytes, const std::string& charset) {
  QStringDecoder decoder(charset.c_str());
  if (!decoder.isValid()) decoder = QStringDecoder("windows-1252");
  return decoder(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

}  // namespace

TfrmUpdateNews::TfrmUpdateNews(DesktopOpener& opener, QWidget* parent)
    : UpdateNewsWindow(parent,
                       Qt::Dialog | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint),
      m_wb(new WebBrowser(opener, this)) {
  setObjectName("TfrmUpdateNews");
  setWindowTitle("Update News");
  resize(kClientWidth, kClientHeight);
  m_wb->setObjectName("wb");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(m_wb);
}

void TfrmUpdateNews::ShowNews(const std::string& caption, const std::string& html) {
  setWindowTitle(TextIn(caption, DocumentCharset(html)));
  m_wb->LoadHtml(html);
}

}  // namespace vrh::ui
