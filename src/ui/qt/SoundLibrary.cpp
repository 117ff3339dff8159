// The library vrh_sound: sounds through Qt Multimedia, loaded when the first one is asked for.
#include <QSoundEffect>
#include <QUrl>

#include "ui/qt/SoundEffect.h"

namespace vrh::ui {
namespace {

class QtSoundEffect final : public SoundEffect {
 public:
  explicit QtSoundEffect(const char* file) {
    m_effect.setSource(QUrl::fromLocalFile(QString::fromUtf8(file)));
  }

  void Play() override {
    if (m_effect.status() != QSoundEffect::Error) m_effect.play();
  }
  void Stop() override { m_effect.stop(); }
  bool IsPlaying() const override { return m_effect.isPlaying(); }

 private:
  QSoundEffect m_effect;
};

}  // namespace
}  // namespace vrh::ui

extern "C" [[gnu::visibility("default")]] vrh::ui::SoundEffect* vrh_sound_effect(const char* file) {
  return new vrh::ui::QtSoundEffect(file);
}
