#include "engine/audio.h"

#include "engine/game.h"
#include "engine/game_object.h"

namespace engine {

AudioMixer& AudioMixer::Expose(std::string_view name, float value) {
  for (auto& p : params_)
    if (p.name == name) {
      p.value = value;
      return *this;
    }
  params_.push_back({std::string(name), value});
  return *this;
}

bool AudioMixer::SetFloat(std::string_view name, float value) {
  for (auto& p : params_) {
    if (p.name != name) continue;
    p.value = value;
    if (onWrite) onWrite(*this, name, value);
    return true;
  }
  return false;
}

bool AudioMixer::GetFloat(std::string_view name, float& value) const {
  for (auto& p : params_)
    if (p.name == name) {
      value = p.value;
      return true;
    }
  return false;
}

void AudioSource::Play() {
  ++plays_;
  playing_ = true;
  startedAt_ = game().time().unscaledTime();
}

bool AudioSource::isPlaying() const {
  if (!playing_) return false;
  return loop || game().time().unscaledTime() - startedAt_ < length;
}

void AudioSource::RemapRefs(const CloneMap& map) { mixer = map.Map(mixer); }

}  // namespace engine
