/*
 * Wraps a QSoundEffect that plays only if its file existed when the object was built and loading
 * has not failed.
 */
#include "ui/ClickSound.h"

#include <QUrl>

#include <system_error>

namespace vrh::ui {

ClickSound::ClickSound(const std::filesystem::path& file) {
  std::error_code error;
  // The error_code overload turns a failing check into false instead of an exception, so an
  // unreadable path just leaves the sound silent.
  if (std::filesystem::is_regular_file(file, error)) {
    m_effect.setSource(QUrl::fromLocalFile(QString::fromStdString(file.string())));
  }
}

void ClickSound::Play() {
  // The empty-source test keeps a missing file silent before any status is known.
  if (m_effect.status() != QSoundEffect::Error && !m_effect.source().isEmpty()) m_effect.play();
}

void ClickSound::Close() {
  m_effect.stop();
}

}  // namespace vrh::ui
