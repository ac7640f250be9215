/*
 * Turns a source's settings and its mixer's parameters into a gain and a rate, and records
 * one-shot starts. Play stamps the start in unscaled time, then stores a snapshot of what Resolve
 * gives in the game's ring, so later mixer writes do not alter that record. Loops are not recorded
 * and count as playing until Stop.
 */
#include "engine/audio.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/game.h"
#include "engine/game_object.h"

namespace engine {

float DbToGain(float db) {
  // Written as a negated comparison so that NaN also ends in silence.
  if (!(db > -80.0f)) return 0;
  // Levels above 24 dB are capped, which limits the gain to about 15.8; -20 dB gives 0.1 and 0 dB
  // gives 1.
  return std::pow(10.0f, std::min(db, 24.0f) / 20.0f);
}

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
    // The observer runs after the value is stored, so it reads the new one from the mixer; Expose
    // does not call it.
    if (onWrite) onWrite(*this, name, value);
    return true;
  }
  return false;
}

int AudioMixer::Id(std::string_view name) const {
  for (size_t i = 0; i < params_.size(); ++i)
    if (params_[i].name == name) return static_cast<int>(i);
  return -1;
}

void AudioMixer::SetFloat(int id, float value) {
  Param& p = params_[static_cast<size_t>(id)];
  p.value = value;
  if (onWrite) onWrite(*this, p.name, value);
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
  if (loop || !enabled || !gameObject().activeInHierarchy()) return;
  PlayedSound p;
  p.key = voiceKey();
  p.seed = voiceSeed();
  // At most 31 characters are copied; the array starts zeroed, so the last byte still ends the
  // string.
  const size_t n = std::min(clip.size(), p.clip.size() - 1);
  std::memcpy(p.clip.data(), clip.data(), n);
  Resolve(p.gain, p.rate);
  p.length = length;
  p.plays = plays_;
  p.at = startedAt_;
  game().playedSounds().Add(p);
}

void AudioSource::Resolve(float& gain, float& rate) const {
  float db = 0, octaves = 0, value = 0;
  if (mixer) {
    // Adding decibels multiplies gains: a master of -6 and a level of -14 make -20 dB, a factor of
    // 0.1. A parameter the mixer lacks adds nothing.
    if (!masterParam.empty() && mixer->GetFloat(masterParam, value)) db += value;
    if (!levelParam.empty() && mixer->GetFloat(levelParam, value)) db += value;
    if (!pitchParam.empty() && mixer->GetFloat(pitchParam, value)) octaves = value;
  }
  gain = volume * DbToGain(db);
  // One octave up doubles the rate and one down halves it; the clamp keeps the factor between
  // 1/256 and 256.
  rate = pitch * std::exp2(std::clamp(octaves, -8.0f, 8.0f));
}

std::uint64_t AudioSource::voiceKey() const {
  // The load count tells apart a source that reuses a freed one's address.
  return (static_cast<std::uint64_t>(game().sceneLoads()) << 48) ^
         static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(this));
}

std::uint32_t AudioSource::voiceSeed() const {
  std::uint32_t h = 2166136261u;
  auto mix = [&h](std::string_view s) {
    for (char c : s) h = (h ^ static_cast<std::uint8_t>(c)) * 16777619u;
    // Closes each string with a separator byte, so "ab" then "c" hashes differently from "a" then
    // "bc".
    h = (h ^ 0xFFu) * 16777619u;
  };
  mix(clip);
  for (const GameObject* o = &gameObject(); o; o = o->parent()) mix(o->name);
  return h;
}

void PlayedSounds::Add(const PlayedSound& p) {
  ring_[static_cast<size_t>(head_)] = p;
  // head_ is the next slot to write, so in a full ring it is also the oldest entry, where
  // operator[] begins.
  head_ = (head_ + 1) % kCapacity;
  count_ = std::min(count_ + 1, kCapacity);
}

bool AudioSource::isPlaying() const {
  if (!playing_) return false;
  return loop || game().time().unscaledTime() - startedAt_ < length;
}

void AudioSource::RemapRefs(const CloneMap& map) { mixer = map.Map(mixer); }

}  // namespace engine
