#include "sound/synth.h"

#include <algorithm>
#include <cmath>


namespace sound {

namespace {
constexpr double kTau = 6.283185307179586;
}

Clip ClipOf(std::string_view name, int& timbre, std::uint32_t& variant) {
  timbre = 0;
  variant = 0;
  std::string_view base = name;
  if (auto colon = name.find(':'); colon != std::string_view::npos) {
    base = name.substr(0, colon);
    std::string_view tag = name.substr(colon + 1);
    if (!tag.empty() && tag[0] >= '0' && tag[0] <= '9') timbre = tag[0] - '0';
  }
  for (char c : base) variant = variant * 31 + static_cast<std::uint8_t>(c);
  if (base == "engine_idle") return Clip::EngineIdle;
  if (base == "engine_rev") return Clip::EngineRev;
  if (base == "engine_run") return Clip::EngineRun;
  if (base == "blip_release") return Clip::BlipRelease;
  if (base == "launch") return Clip::Launch;
  if (base == "finish") return Clip::Finish;
  if (base == "menu_music") return Clip::MenuMusic;
  if (base.substr(0, 6) == "click_") return Clip::Click;
  return base.empty() ? Clip::None : Clip::Other;
}

float DbToGain(float db) {
  if (!(db > -80.0f)) return 0;
  return std::pow(10.0f, std::min(db, 24.0f) / 20.0f);
}

Synth::Synth(int sampleRate) : rate_(sampleRate > 0 ? sampleRate : 48000) {}

int Synth::activeVoices() const {
  int n = 0;
  for (const Voice& v : voices_)
    if (v.used && v.sounding) ++n;
  return n;
}

void Synth::Apply(const AudioBlock& block) {
  for (Voice& v : voices_) v.seen = false;
  for (int i = 0; i < block.count; ++i) {
    const VoiceParams& p = block.voices[static_cast<size_t>(i)];
    Voice* slot = nullptr;
    for (Voice& v : voices_)
      if (v.used && v.p.key == p.key) {
        slot = &v;
        break;
      }
    if (!slot) {
      for (Voice& v : voices_)
        if (!v.used) {
          slot = &v;
          *slot = Voice{};
          slot->used = true;
          slot->pitch = p.pitch;
          break;
        }
    }
    if (!slot) continue;  // more sources than voices: the rest stay quiet
    slot->seen = true;
    slot->p = p;
    if (p.loop) {
      slot->sounding = true;
    } else if (p.plays != slot->playsSeen) {
      if (p.plays > slot->playsSeen) {  // Play() again restarts it
        slot->sounding = true;
        slot->t = 0;
        slot->phase = slot->phase2 = 0;
        slot->gain = p.gain;
      }
      slot->playsSeen = p.plays;
    }
  }
  // Gone sources: loops fade out, a one-shot finishes on its own.
  for (Voice& v : voices_)
    if (v.used && !v.seen) {
      if (v.p.loop) v.p.gain = 0;
      if (!v.sounding) v.used = false;
    }
}

float Synth::Noise() {
  rng_ ^= rng_ << 13;
  rng_ ^= rng_ >> 17;
  rng_ ^= rng_ << 5;
  return static_cast<float>(rng_ & 0xFFFF) / 32768.0f - 1.0f;
}

float Synth::Sample(Voice& v) {
  const float dt = 1.0f / static_cast<float>(rate_);
  const float tim[4] = {0.8f, 1.0f, 1.6f, 1.1f};
  float s = 0;
  switch (v.p.clip) {
    case Clip::EngineIdle:
    case Clip::EngineRev:
    case Clip::EngineRun: {
      float base = v.p.clip == Clip::EngineIdle ? 26.0f : v.p.clip == Clip::EngineRev ? 44.0f : 38.0f;
      float f = base * tim[v.p.timbre & 3] * v.pitch;
      v.phase += f * dt;
      if (v.phase >= 1) v.phase -= 1;
      float ph = static_cast<float>(v.phase);
      // Firing pulses, with a saw underneath and breath of noise.
      float pulse = std::pow(1.0f - ph, 6.0f) * 2.0f - 0.3f;
      float saw = 1.0f - 2.0f * ph;
      bool two = (v.p.timbre & 3) == 2;
      s = (two ? 0.45f : 0.7f) * pulse + (two ? 0.5f : 0.25f) * saw + 0.12f * Noise() * (1 - ph);
      float k = two ? 0.35f : 0.18f;
      v.lp += (s - v.lp) * k;
      s = v.lp * 0.9f;
      break;
    }
    case Clip::BlipRelease: {
      float env = std::exp(-static_cast<float>(v.t) * 7.0f);
      float crackle = Noise() > 0.85f ? 1.0f : 0.15f;
      v.lp += (Noise() * crackle - v.lp) * 0.3f;
      s = v.lp * env * 1.6f;
      break;
    }
    case Clip::Launch: {
      float t = static_cast<float>(v.t);
      float env = std::min(1.0f, t * 20) * std::exp(-t * 1.8f);
      v.phase += (50.0 + 90.0 * std::min(1.0f, t / v.p.length)) * tim[v.p.timbre & 3] * dt;
      v.phase -= std::floor(v.phase);
      float saw = 1.0f - 2.0f * static_cast<float>(v.phase);
      v.lp += ((saw * 0.6f + Noise() * 0.5f) - v.lp) * 0.2f;
      s = v.lp * env;
      break;
    }
    case Clip::Finish: {
      float t = static_cast<float>(v.t);
      float env = std::exp(-t * 2.0f);
      v.phase += (180.0 - 100.0 * std::min(1.0f, t / v.p.length)) * dt;
      v.phase -= std::floor(v.phase);
      v.lp += (Noise() - v.lp) * 0.08f;
      s = (0.4f * std::sin(static_cast<float>(kTau * v.phase)) + 0.8f * v.lp) * env;
      break;
    }
    case Clip::Click: {
      float t = static_cast<float>(v.t);
      float f = 700.0f + static_cast<float>(v.p.variant % 7) * 120.0f;
      v.phase += f * dt;
      v.phase -= std::floor(v.phase);
      s = std::sin(static_cast<float>(kTau * v.phase)) * std::exp(-t * 45.0f) * 0.8f;
      break;
    }
    case Clip::MenuMusic: {
      // A short looping jingle: an arpeggio over a bass line.
      static const float kNotes[16] = {0, 4, 7, 12, 7, 4, 0, 4, 5, 9, 12, 17, 12, 9, 5, 9};
      static const float kBass[4] = {-12, -12, -7, -7};
      double beat = v.t * 4.0;  // 4 notes a second
      int i = static_cast<int>(beat) % 16;
      float frac = static_cast<float>(beat - std::floor(beat));
      float fn = 330.0f * std::pow(2.0f, kNotes[i] / 12.0f);
      float fb = 330.0f * std::pow(2.0f, kBass[(static_cast<int>(beat) / 4) % 4] / 12.0f) / 2;
      v.phase += fn * dt;
      v.phase -= std::floor(v.phase);
      v.phase2 += fb * dt;
      v.phase2 -= std::floor(v.phase2);
      float lead = (v.phase < 0.5 ? 0.5f : -0.5f) * std::exp(-frac * 5.0f);
      float bass = std::sin(static_cast<float>(kTau * v.phase2)) * 0.6f;
      v.lp += (lead + bass - v.lp) * 0.25f;
      s = v.lp * 0.5f;
      break;
    }
    case Clip::Other: {
      float t = static_cast<float>(v.t);
      v.phase += 520.0 * dt;
      v.phase -= std::floor(v.phase);
      s = std::sin(static_cast<float>(kTau * v.phase)) * std::exp(-t * 12.0f) * 0.4f;
      break;
    }
    case Clip::None: break;
  }
  return s;
}

void Synth::Render(float* out, int frames) {
  const float dt = 1.0f / static_cast<float>(rate_);
  const float smooth = 1.0f - std::exp(-dt / 0.03f);  // 30 ms glide: no clicks on level steps
  for (int i = 0; i < frames; ++i) {
    float mix = 0;
    for (Voice& v : voices_) {
      if (!v.used || !v.sounding) continue;
      v.gain += (v.p.gain - v.gain) * smooth;
      v.pitch += (v.p.pitch - v.pitch) * smooth;
      float s = Sample(v);
      mix += s * v.gain;
      v.t += dt;
      if (!v.p.loop && v.t >= v.p.length) {
        v.sounding = false;
        if (!v.seen) v.used = false;
      }
      if (v.p.loop && !v.seen && v.gain < 1e-4f) {
        v.sounding = false;
        v.used = false;
      }
    }
    master_ += (masterTarget_ - master_) * smooth;
    float y = std::tanh(mix * 0.6f) * master_;
    out[2 * i] = y;
    out[2 * i + 1] = y;
  }
}

}  // namespace sound
