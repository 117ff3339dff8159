#pragma once

#include <filesystem>
#include <memory>

#include "ui/qt/SoundEffect.h"

namespace vrh::ui {

// The buttons' click sound. Qt Multimedia, which plays it, is loaded with the library vrh_sound
// the first time the sound is played, not at the launcher's start; that first sound plays once
// its file has been read. A missing file, a library that cannot be loaded or a machine without
// an audio device means silence; nothing is ever reported.
class ClickSound {
 public:
  explicit ClickSound(std::filesystem::path file);
  ~ClickSound();

  void Play();
  // Stops the sound; the launcher closes the player before it ends.
  void Close();
  // Whether the sound plays now, or will once its file has been read.
  bool IsPlaying() const { return m_effect && m_effect->IsPlaying(); }

 private:
  std::filesystem::path m_file;
  std::unique_ptr<SoundEffect> m_effect;
  bool m_loadTried = false;
};

}  // namespace vrh::ui
