#include "sound/bridge.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>

#include "engine/audio.h"
#include "engine/game.h"
#include "engine/game_object.h"
#include "engine/scene.h"
#include "engine/visual.h"

namespace sound {

namespace {
const VoiceParams* Find(const AudioBlock& b, std::uint64_t key) {
  for (int i = 0; i < b.count; ++i)
    if (b.voices[static_cast<size_t>(i)].key == key) return &b.voices[static_cast<size_t>(i)];
  return nullptr;
}

// How far to one side a spatial source is heard: the sine of its angle off
// the camera's axis, so a bike in the other lane is heard on its side of the
// picture, less so the further away it is. Not fully to one side: both ears
// hear a bike.
constexpr float kMostPan = 0.7f;

float PanOf(const engine::Transform* listener, engine::Vec3 at) {
  if (!listener) return 0;
  const engine::Vec3 d = at - listener->position();
  const float distance = d.Length();
  if (distance < 0.5f) return 0;
  return std::clamp(engine::Vec3::Dot(d, listener->right()) / distance, -1.0f, 1.0f) * kMostPan;
}

// The scene's first enabled camera, as the renderer draws through it.
const engine::Transform* Listener(engine::Scene& scene) {
  for (const auto& o : scene.objects())
    if (o->alive() && o->activeInHierarchy())
      if (auto* c = o->GetComponent<engine::Camera>(); c && c->enabled) return &o->transform();
  return nullptr;
}
}  // namespace

// A key already held gets its own slot back, so a restarted sound replaces itself. With every slot
// used and ends at 3.0, 2.4 and 5.1, the one at 2.4 is returned, and the caller overwrites it
// whole.
AudioBridge::Held* AudioBridge::HoldSlot(std::uint64_t key) {
  for (Held& h : held_)
    if (h.used && h.p.key == key) return &h;
  Held* soonest = &held_[0];
  for (Held& h : held_) {
    if (!h.used) return &h;
    if (h.endsAt < soonest->endsAt) soonest = &h;
  }
  return soonest;  // all in use: the one nearest its end gives way
}

void AudioBridge::Collect(engine::Game& game, AudioBlock& out) {
  out.count = 0;
  const double now = game.time().unscaledTime();
  const bool paused = game.time().timeScale() <= 0;
  if (engine::Scene* scene = game.scene()) {
    const engine::Transform* listener = Listener(*scene);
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
      v.key = src->voiceKey();
      v.seed = src->voiceSeed();
      v.loop = src->loop;
      src->Resolve(v.gain, v.pitch);
      if (v.loop && !src->isPlaying()) v.gain = 0;
      v.pitch = std::clamp(v.pitch, 1.0f / 16, 16.0f);
      v.length = std::clamp(src->length, 0.02f, 10.0f);
      v.plays = src->playCount();
      v.paused = paused;
      if (src->spatial) v.pan = PanOf(listener, o->transform().position());
      v.limiter = src->limiter;
      v.shifts = src->shiftCount();
      v.shiftPitch = std::clamp(
          src->pitch * std::exp2(std::clamp(src->shiftOctaves(), -8.0f, 8.0f)), 1.0f / 16, 16.0f);
      out.voices[static_cast<size_t>(out.count++)] = v;
    }
  }

  // One-shots started since the last block, held for their length.
  engine::PlayedSounds& played = game.playedSounds();
  for (int i = 0; i < played.size(); ++i) {
    const engine::PlayedSound& s = played[i];
    VoiceParams v;
    int timbre = 0;
    v.clip = ClipOf(std::string_view(s.clip.data()), timbre, v.variant);
    if (v.clip == Clip::None) continue;
    v.timbre = static_cast<std::uint8_t>(timbre);
    v.key = s.key;
    v.seed = s.seed;
    v.gain = s.gain;
    v.pitch = std::clamp(s.rate, 1.0f / 16, 16.0f);
    v.length = std::clamp(s.length, 0.02f, 10.0f);
    v.plays = s.plays;
    *HoldSlot(v.key) = {v, s.at + v.length, true};
  }
  played.Clear();

  for (Held& h : held_) {
    if (!h.used) continue;
    if (h.endsAt <= now) {
      h.used = false;
      continue;
    }
    // A source still in the scene speaks for itself (its level may move);
    // once gone, its sound stays where it was last heard.
    if (const VoiceParams* live = Find(out, h.p.key))
      h.p.pan = live->pan;
    else if (out.count < kMaxVoices)
      out.voices[static_cast<size_t>(out.count++)] = h.p;
  }
}

}  // namespace sound
