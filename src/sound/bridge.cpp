#include "sound/bridge.h"

#include <algorithm>
#include <cstdint>

#include "engine/audio.h"
#include "engine/game.h"
#include "engine/game_object.h"
#include "engine/scene.h"

namespace sound {

void AudioBridge::Collect(engine::Game& game, AudioBlock& out) {
  out.count = 0;
  engine::Scene* scene = game.scene();
  if (!scene) return;
  const std::uint64_t epoch = static_cast<std::uint64_t>(game.sceneLoads()) << 48;
  for (const auto& o : scene->objects()) {
    if (out.count >= kMaxVoices) break;
    if (!o->alive() || !o->activeInHierarchy()) continue;
    auto* src = o->GetComponent<engine::AudioSource>();
    if (!src || !src->enabled) continue;
    VoiceParams v;
    int timbre = 0;
    v.clip = ClipOf(src->clip, timbre, v.variant);
    if (v.clip == Clip::None) continue;
    v.timbre = static_cast<std::uint8_t>(timbre);
    v.key = epoch ^ static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(src));
    v.loop = src->loop;
    float db = 0, pitch = 1, value = 0;
    if (src->mixer) {
      if (!src->masterParam.empty() && src->mixer->GetFloat(src->masterParam, value)) db += value;
      if (!src->levelParam.empty() && src->mixer->GetFloat(src->levelParam, value)) db += value;
      if (!src->pitchParam.empty() && src->mixer->GetFloat(src->pitchParam, value)) pitch = value;
    }
    v.gain = src->volume * DbToGain(db);
    if (v.loop && !src->isPlaying()) v.gain = 0;
    v.pitch = std::clamp(src->pitch * pitch, 0.1f, 8.0f);
    v.length = std::clamp(src->length, 0.02f, 10.0f);
    v.plays = src->playCount();
    out.voices[static_cast<size_t>(out.count++)] = v;
  }
}

}  // namespace sound
