#pragma once

#include <QSoundEffect>

#include <filesystem>

namespace vrh::ui {

// The buttons' click sound. A missing file or a machine without an audio device means silence;
// nothing is ever reported.
class ClickSound {
 public:
  explicit ClickSound(const std::filesystem::path& file);

  void Play();
  // Stops the sound; the launcher closes the player before it ends.
  void Close();

 private:
  QSoundEffect m_effect;
};

}  // namespace vrh::ui
