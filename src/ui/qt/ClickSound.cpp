#include "ui/qt/ClickSound.h"

#include <stdexcept>
#include <system_error>

#include "platform/LibrarySymbol.h"

namespace vrh::ui {
namespace {

// The sound of file, or none when there is no such file or the library cannot be loaded.
std::unique_ptr<SoundEffect> LoadSound(const std::filesystem::path& file) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(file, error)) return nullptr;
  try {
    using Entry = SoundEffect* (*)(const char* file);
    const auto create =
        reinterpret_cast<Entry>(LibrarySymbol(VRH_SOUND_LIBRARY, kSoundEffectEntry));
    return std::unique_ptr<SoundEffect>(create(file.string().c_str()));
  } catch (const std::runtime_error&) {
    return nullptr;
  }
}

}  // namespace

ClickSound::ClickSound(std::filesystem::path file) : m_file(std::move(file)) {}

ClickSound::~ClickSound() = default;

void ClickSound::Play() {
  if (!m_loadTried) {
    m_loadTried = true;
    m_effect = LoadSound(m_file);
  }
  if (m_effect) m_effect->Play();
}

void ClickSound::Close() {
  if (m_effect) m_effect->Stop();
}

}  // namespace vrh::ui
