#pragma once

namespace vrh::ui {

// A short sound played through Qt Multimedia, which lives in a library of its own (vrh_sound)
// so that the launcher's start does not wait for it (see ClickSound).
class SoundEffect {
 public:
  virtual ~SoundEffect() = default;

  // Plays the sound from its start; asked for while its file is still being read, it plays
  // once the file has been read.
  virtual void Play() = 0;
  virtual void Stop() = 0;
  // Whether the sound plays, or will once its file has been read.
  virtual bool IsPlaying() const = 0;
};

// The function vrh_sound exports: `SoundEffect* vrh_sound_effect(const char* file)`, a new
// sound of the WAVE file at this path (its bytes, read as UTF-8), owned by the caller.
inline constexpr const char* kSoundEffectEntry = "vrh_sound_effect";

}  // namespace vrh::ui
