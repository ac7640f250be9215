#include "sound/synth.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <memory>
#include <vector>

#include "sound/fft.h"

namespace sound {

namespace {

constexpr double kPi = 3.14159265358979323846;

// What one bike class sounds like: the firing pulses within one engine cycle
// (the cycle is the pitch heard), how fast their harmonics fall, the noise
// each firing blows out, the intake's roar, the body resonance and how hard
// each loop is driven; how unevenly it fires, how fast it bounces off its
// limiter and how long a shift cuts it.
struct Timbre {
  struct Pulse {
    float at, amp;  // place in the cycle 0..1, relative strength
  };
  Pulse pulses[3];
  int pulseCount;
  float rolloff;     // harmonic where the pulse spectrum bends down
  float steepness;   // how fast past it (1: 1/n^2, thumpy; 0.5: 1/n, buzzy)
  float bodyHz, bodyQ, bodyMix;
  float breath;      // exhaust noise: a floor, and a burst at each firing
  float breathTone;  // 0..1: dark to bright noise
  float jitter;      // each firing's strength, cycle to cycle (either way)
  float timing;      // each cycle's length, cycle to cycle (either way)
  float intake, intakeHz;  // the intake's roar with the throttle open
  float limiterHz;         // bounces a second off the rev limiter
  float cut;               // seconds a shift cuts the ignition
  float drive[3];    // idle, rev, run
  float brightHz[3]; // low-pass of idle, rev, run
  float level;       // evens out how loud the classes sound
};

// clang-format off
constexpr Timbre kTimbres[4] = {
    // Open: big four-stroke, two uneven pulses a cycle, dark and heavy: the thump.
    {{{0.0f, 1.0f}, {0.40f, 0.75f}, {0, 0}}, 2, 4, 0.9f, 300, 1.4f, 0.5f, 0.10f, 0.2f, 0.24f, 0.030f,
     0.10f, 900, 10, 0.045f, {1.2f, 1.8f, 2.0f}, {1100, 2000, 2300}, 1.0f},
    // Ogirinal: stock four-stroke, a strong and a weak pulse nearly opposite, smooth.
    {{{0.0f, 1.0f}, {0.46f, 0.4f}, {0, 0}}, 2, 7, 0.75f, 650, 1.2f, 0.3f, 0.08f, 0.3f, 0.18f, 0.022f,
     0.08f, 1200, 12, 0.045f, {1.0f, 1.5f, 1.7f}, {1800, 3000, 3300}, 1.6f},
    // TwoStroke: one sharp pulse a cycle through a ringing pipe: the buzz. Its
    // bright note loses its pitch to noise and uneven timing soonest.
    {{{0.0f, 1.0f}, {0, 0}, {0, 0}}, 1, 12, 0.7f, 1500, 2.5f, 0.7f, 0.035f, 0.4f, 0.22f, 0.010f,
     0.03f, 1800, 16, 0.035f, {1.3f, 1.8f, 2.0f}, {3000, 4200, 4500}, 1.8f},
    // TwoValve: a close pair, between the two four-strokes.
    {{{0.0f, 1.0f}, {0.25f, 0.65f}, {0, 0}}, 2, 6, 0.8f, 450, 1.3f, 0.4f, 0.10f, 0.25f, 0.21f, 0.026f,
     0.09f, 1000, 11, 0.045f, {1.1f, 1.7f, 1.9f}, {1500, 2600, 2900}, 1.3f},
};
// clang-format on

// How loaded each loop's engine is (idle, free revving, pulling in gear):
// the intake opens and the firings hit harder with the load. A cold idle
// fires least evenly, an engine pulling hard most evenly.
constexpr float kLoad[3] = {0.3f, 0.5f, 1.0f};
constexpr float kTimingOf[3] = {1.0f, 0.6f, 0.45f};

// One cycle of each class's wave at a few harmonic limits, so a high note
// does not fold its harmonics back (the table used keeps them under 12 kHz).
constexpr int kTab = 2048;
constexpr int kLevels = 6;  // 256, 128, ... 8 harmonics
constexpr float kTopHz = 12000;

struct Tables {
  std::vector<float> wave[4][kLevels];   // kTab + 1 each, the last repeats the first
  std::vector<float> pulse[4][kLevels];  // one firing at phase 0, on the same scale
  std::vector<float> sine;
};

const Tables& TheTables() {
  static const std::unique_ptr<Tables> tables = [] {
    auto t = std::make_unique<Tables>();
    t->sine.resize(kTab + 1);
    for (int i = 0; i <= kTab; ++i)
      t->sine[static_cast<size_t>(i)] = static_cast<float>(std::sin(2 * kPi * i / kTab));
    for (int c = 0; c < 4; ++c) {
      const Timbre& tb = kTimbres[c];
      float peak = 0;
      for (int level = 0; level < kLevels; ++level) {
        const int harmonics = 256 >> level;
        // The whole cycle (every firing), then one firing alone.
        for (int one = 0; one < 2; ++one) {
          std::vector<std::complex<double>> x(kTab);
          for (int n = 1; n <= harmonics; ++n) {
            std::complex<double> sum = 0;
            for (int k = 0; k < (one ? 1 : tb.pulseCount); ++k)
              sum += static_cast<double>(one ? 1.0f : tb.pulses[k].amp) *
                     std::polar(1.0, -2 * kPi * n * (one ? 0.0f : tb.pulses[k].at));
            const double shape = std::pow(1 + (n / tb.rolloff) * (n / tb.rolloff), -tb.steepness);
            x[static_cast<size_t>(n)] = sum * shape;
            x[static_cast<size_t>(kTab - n)] = std::conj(x[static_cast<size_t>(n)]);
          }
          Fft(x, true);
          auto& w = one ? t->pulse[c][level] : t->wave[c][level];
          w.resize(kTab + 1);
          for (int i = 0; i < kTab; ++i)
            w[static_cast<size_t>(i)] = static_cast<float>(x[static_cast<size_t>(i)].real());
          w[kTab] = w[0];
          if (level == 0 && !one)
            for (float v : w) peak = std::max(peak, std::fabs(v));
          for (float& v : w) v /= peak;
        }
      }
    }
    return t;
  }();
  return *tables;
}

inline float Lookup(const std::vector<float>& tab, float phase) {
  const float pos = phase * kTab;
  const int i = static_cast<int>(pos);
  const float f = pos - static_cast<float>(i);
  const float a = tab[static_cast<size_t>(i)];
  return a + (tab[static_cast<size_t>(i) + 1] - a) * f;
}

constexpr float kMixGain = 0.9f;  // into the limiter

inline float Wrap(float p) { return p - std::floor(p); }
// The same for a phase less than a cycle out of 0..1, without the floor.
inline float WrapNear(float p) { return p < 0 ? p + 1 : p >= 1 ? p - 1 : p; }

inline float White(std::uint32_t& s) {
  s ^= s << 13;
  s ^= s >> 17;
  s ^= s << 5;
  return static_cast<float>(s >> 8) * (2.0f / 16777216.0f) - 1.0f;
}

inline float Uniform(std::uint32_t& s) { return 0.5f * (White(s) + 1.0f); }

// Soft limiter: tanh-like, exactly +-1 at +-3 and flat beyond.
inline float Limit(float x) {
  x = std::clamp(x, -3.0f, 3.0f);
  return x * (27 + x * x) / (27 + 9 * x * x);
}

// What every one-shot shares: its level glides (fast for a restarted sound's
// old voice fading out), it opens with an attack and closes with a short
// release at its length (none for a loop).
class OneShotLevel {
 public:
  OneShotLevel(const Synth::Voice& v, float kGain, float kFast, float attack, float release)
      : g_(v.gain),
        target_(v.p.paused || v.releasing ? 0.0f : v.p.gain),
        k_(v.releasing ? kFast : kGain),
        len_(std::max(v.p.length, 0.02f)),
        attack_(attack),
        release_(v.p.loop ? 0.0f : release) {}
  float length() const { return len_; }
  // The level at `t` seconds into the sound, one sample on.
  float Next(float t) {
    g_ += (target_ - g_) * k_;
    const float a = std::min(1.0f, t / attack_);
    const float r = release_ > 0 ? std::clamp((len_ - t) / release_, 0.0f, 1.0f) : 1.0f;
    return g_ * a * r;
  }
  void Keep(Synth::Voice& v) const { v.gain = g_; }

 private:
  float g_, target_, k_, len_, attack_, release_;
};

int LoopIndex(Clip c) { return c == Clip::EngineIdle ? 0 : c == Clip::EngineRev ? 1 : 2; }

bool IsEngine(Clip c) { return c == Clip::EngineIdle || c == Clip::EngineRev || c == Clip::EngineRun; }

// The jingle: an arpeggio over a bass line, four notes a second, once,
// resolving on a long last note.
constexpr int kJingleNotes = 17;
constexpr double kJingleRate = 4.0;  // notes a second
struct Jingle {
  std::array<float, kJingleNotes> lead{};
  std::array<float, (kJingleNotes + 3) / 4> bass{};
  Jingle() {
    const float notes[kJingleNotes] = {0, 4, 7, 12, 7, 4, 0, 4, 5, 9, 12, 17, 12, 9, 5, 7, 12};
    const float bassNotes[5] = {-12, -12, -7, -5, -12};
    for (int i = 0; i < kJingleNotes; ++i)
      lead[static_cast<size_t>(i)] = 330.0f * std::exp2(notes[i] / 12.0f);
    for (size_t i = 0; i < bass.size(); ++i) bass[i] = 165.0f * std::exp2(bassNotes[i] / 12.0f);
  }
};
const Jingle kJingle;

}  // namespace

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
  if (base == "beep") return Clip::Beep;
  if (base == "tyre_chirp") return Clip::Chirp;
  if (base == "menu_music") return Clip::MenuMusic;
  if (base.substr(0, 6) == "click_") return Clip::Click;
  return base.empty() ? Clip::None : Clip::Other;
}

Synth::Synth(int sampleRate) : rate_(sampleRate > 0 ? sampleRate : 48000) {
  dt_ = 1.0f / static_cast<float>(rate_);
  kGain_ = 1.0f - std::exp(-dt_ / 0.012f);      // level glide: 12 ms
  kGainFast_ = 1.0f - std::exp(-dt_ / 0.004f);  // a restarted one-shot's old sound
  kMaster_ = 1.0f - std::exp(-dt_ / 0.03f);
  kPan_ = 1.0f - std::exp(-dt_ / 0.02f);
  kDc_ = 1.0f - 2 * static_cast<float>(kPi) * 15.0f * dt_;  // offset removal under 15 Hz
  TheTables();
}

int Synth::activeVoices() const {
  int n = 0;
  for (const Voice& v : voices_)
    if (v.used && v.sounding) ++n;
  return n;
}

Synth::Voice* Synth::Slot(const VoiceParams& p) {
  for (Voice& v : voices_)
    if (v.used && !v.releasing && v.p.key == p.key) return &v;
  for (Voice& v : voices_)
    if (!v.used) {
      v = Voice{};
      v.used = true;
      v.rng = (p.seed * 2654435761u) | 1u;
      return &v;
    }
  return nullptr;  // more sources than voices: the rest stay quiet
}

void Synth::Apply(const AudioBlock& block) {
  for (Voice& v : voices_) v.seen = false;
  for (int i = 0; i < block.count; ++i) {
    const VoiceParams& p = block.voices[static_cast<size_t>(i)];
    const bool fresh = [&] {
      for (Voice& v : voices_)
        if (v.used && !v.releasing && v.p.key == p.key) return false;
      return true;
    }();
    Voice* slot = Slot(p);
    if (!slot) continue;
    if (fresh) {
      slot->inc = kEngineHz * p.pitch * dt_;
      slot->shiftsSeen = p.shifts;
    }
    if (p.shifts != slot->shiftsSeen) {
      // A gear change: the note falls now, held until the mixer's pitch moves.
      if (p.shifts > slot->shiftsSeen && IsEngine(p.clip)) {
        slot->shiftT = 0;
        slot->shiftRate = p.shiftPitch;
        slot->shiftHeld = p.pitch;
      }
      slot->shiftsSeen = p.shifts;
    }
    if (IsEngine(p.clip) && p.clip != Clip::EngineIdle && p.gain > 0.02f && !p.paused &&
        slot->gain < 0.25f * p.gain && slot->p.gain < 0.25f * p.gain)
      slot->bark = 1;  // the throttle comes on from silence
    const std::uint32_t playsSeen = slot->playsSeen;
    const bool wasSounding = slot->sounding;
    slot->seen = true;
    slot->p = p;
    if (p.loop) {
      slot->sounding = true;
    } else if (p.plays != playsSeen) {
      if (p.plays > playsSeen) {
        // Played again while sounding: the old sound fades out on a voice of
        // its own instead of being cut.
        if (wasSounding && slot->gain > 1e-4f) {
          for (Voice& spare : voices_)
            if (!spare.used) {
              spare = *slot;
              spare.releasing = true;
              spare.p.key = 0;
              break;
            }
        }
        slot->sounding = true;
        slot->t = 0;
        slot->phase = slot->phase2 = 0;
        slot->env = slot->pop = slot->lp = slot->breath = 0;
        slot->bx1 = slot->bx2 = slot->by1 = slot->by2 = 0;
        slot->thumpC = 1;
        slot->thumpS = 0;
        slot->gain = p.gain;  // one-shots shape their own attack
      }
      slot->playsSeen = p.plays;
    }
  }
  // Gone sources: loops fade out, a one-shot finishes on its own.
  for (Voice& v : voices_)
    if (v.used && !v.seen && !v.releasing) {
      if (v.p.loop) v.p.gain = 0;
      v.p.paused = false;
      if (!v.sounding) v.used = false;
    }
}

void Synth::Render(float* out, int frames) {
  while (frames > 0) {
    const int n = std::min(frames, kChunk);
    std::fill(mixL_.begin(), mixL_.begin() + n, 0.0f);
    std::fill(mixR_.begin(), mixR_.begin() + n, 0.0f);
    bool any = false;
    for (Voice& v : voices_)
      if (v.used && v.sounding) any |= RenderVoice(v, n);
    // The limiter bends an uneven wave more on one side: what offset that
    // makes goes too. Nothing sounding is silence, offset and all.
    if (!any) outX_ = outY_ = {0, 0};
    for (int i = 0; i < n; ++i) {
      master_ += (masterTarget_ - master_) * kMaster_;
      if (masterTarget_ == 0 && master_ < 1e-4f) master_ = 0;  // off means silent
      const size_t k = static_cast<size_t>(i);
      const float m[2] = {mixL_[k], mixR_[k]};
      for (size_t c = 0; c < 2; ++c) {
        float y = 0;
        if (any) {
          const float x = Limit(m[c] * kMixGain);
          y = x - outX_[c] + kDc_ * outY_[c];
          outX_[c] = x;
          outY_[c] = y;
        }
        out[2 * i + static_cast<int>(c)] = std::clamp(y * master_, -1.0f, 1.0f);
      }
    }
    out += 2 * n;
    frames -= n;
  }
}

bool Synth::RenderVoice(Voice& v, int n) {
  const float target = v.p.paused || v.releasing ? 0.0f : v.p.gain;
  // Paused and faded out: hold still (a one-shot goes on where it stopped).
  if (v.p.paused && v.gain < 1e-4f) {
    v.gain = 0;
    v.shiftT = -1;
    return false;
  }
  // A silent loop costs nothing; it is freed once its source has gone.
  if (v.p.loop && target == 0 && v.gain < 1e-4f) {
    v.gain = 0;
    v.shiftT = -1;
    if (!v.seen) v.used = v.sounding = false;
    return false;
  }
  float* mix = voice_.data();
  std::fill(mix, mix + n, 0.0f);
  switch (v.p.clip) {
    case Clip::EngineIdle:
    case Clip::EngineRev:
    case Clip::EngineRun: Engine(v, mix, n); break;
    case Clip::BlipRelease:
    case Clip::Launch:
    case Clip::Finish: Crackle(v, mix, n); break;
    case Clip::MenuMusic: Music(v, mix, n); break;
    case Clip::Beep:
    case Clip::Chirp:
    case Clip::Click:
    case Clip::Other: Tone(v, mix, n); break;
    case Clip::None: break;
  }
  Place(v, n);
  if (v.releasing && v.gain < 1e-4f) v.used = v.sounding = false;
  if (!v.p.loop && v.t >= v.p.length) {
    v.sounding = false;
    if (!v.seen) v.used = false;
  }
  return true;
}

void Synth::Place(Voice& v, int n) {
  // Equal power either side, unity in the middle.
  const float angle = (std::clamp(v.p.pan, -1.0f, 1.0f) + 1) * 0.25f * static_cast<float>(kPi);
  const float wantL = std::sqrt(2.0f) * std::cos(angle), wantR = std::sqrt(2.0f) * std::sin(angle);
  if (!v.panned) {
    v.panL = wantL;
    v.panR = wantR;
    v.panned = true;
  }
  const bool gliding = std::fabs(wantL - v.panL) + std::fabs(wantR - v.panR) > 1e-4f;
  float dcX = v.dcX, dcY = v.dcY, l = v.panL, r = v.panR;
  for (int i = 0; i < n; ++i) {
    const size_t k = static_cast<size_t>(i);
    const float x = voice_[k];
    const float y = x - dcX + kDc_ * dcY;
    dcX = x;
    dcY = y;
    if (gliding) {
      l += (wantL - l) * kPan_;
      r += (wantR - r) * kPan_;
    }
    mixL_[k] += y * l;
    mixR_[k] += y * r;
  }
  v.dcX = dcX;
  v.dcY = dcY;
  v.panL = l;
  v.panR = r;
}

void Synth::Engine(Voice& v, float* mix, int n) {
  const Tables& tables = TheTables();
  const Timbre& tb = kTimbres[v.p.timbre & 3];
  const int loop = LoopIndex(v.p.clip);
  const float fs = static_cast<float>(rate_);
  const float target = v.p.paused ? 0.0f : v.p.gain;
  // A shift's note holds until the mixer's pitch moves on from where it was.
  if (v.shiftHeld >= 0 && v.p.pitch != v.shiftHeld) v.shiftHeld = -1;
  const float incTarget = kEngineHz * (v.shiftHeld >= 0 ? v.shiftRate : v.p.pitch) * dt_;
  // The rev loop follows the throttle closely; the running loop glides
  // across its 0.1 s speed steps and still reaches a shift's dip; at a shift
  // the revs fall fast as the next gear takes them.
  const float kInc = 1.0f - std::exp(-dt_ / (loop == 1 ? 0.025f : 0.03f));
  const float kIncShift = 1.0f - std::exp(-dt_ / 0.015f);
  const float kFire = 1.0f - std::exp(-dt_ / 0.002f);
  const float barkDecay = std::exp(-dt_ / 0.09f);
  const float burstDecay = std::exp(-dt_ / 0.004f);
  const float hz = std::max(v.inc, incTarget) * fs;
  int band = 0;
  while (band < kLevels - 1 && static_cast<float>(256 >> band) * hz > kTopHz) ++band;
  const std::vector<float>& pulse = tables.pulse[v.p.timbre & 3][band];
  const std::vector<float>& sine = tables.sine;
  // Body resonance (band-pass, 0 dB at its peak), the intake's band and the
  // loop's low-pass.
  const float w0 = 2 * static_cast<float>(kPi) * std::min(tb.bodyHz, 0.45f * fs) / fs;
  const float alpha = std::sin(w0) / (2 * tb.bodyQ), a0 = 1 + alpha;
  const float b0 = alpha / a0, a1 = -2 * std::cos(w0) / a0, a2 = (1 - alpha) / a0;
  const float wi = 2 * static_cast<float>(kPi) * std::min(tb.intakeHz, 0.45f * fs) / fs;
  const float ialpha = std::sin(wi) / 1.6f, ia0 = 1 + ialpha;
  const float ib0 = ialpha / ia0, ia1 = -2 * std::cos(wi) / ia0, ia2 = (1 - ialpha) / ia0;
  const float kLp = 1.0f - std::exp(-2 * static_cast<float>(kPi) * tb.brightHz[loop] / fs);
  const float kBreath = 0.05f + 0.9f * tb.breathTone;
  const float drive = tb.drive[loop] * (1 + 0.8f * v.bark);
  const float norm = (1 + drive) / drive;  // full scale stays full scale
  const float breath = tb.breath * (1 + v.bark);
  const float level = tb.level;
  const float timing = tb.timing * kTimingOf[loop];
  const float load = kLoad[loop];
  float g = v.gain, inc = v.inc, ph = v.phase, bark = v.bark;
  if (g < 1e-4f) inc = incTarget;  // back from silence: no glide from an old note
  if (!v.p.limiter) v.bouncePhase = 0;
  for (int i = 0; i < n; ++i) {
    g += (target - g) * kGain_;
    // The ignition: cut for the first moments of a shift, and in bursts on
    // the limiter; it catches again under load with a bark.
    float fire = 1;
    bool shifting = false;
    if (v.shiftT >= 0) {
      shifting = v.shiftT < 0.1f;
      if (v.shiftT < tb.cut)
        fire = 0;
      else if (v.shiftT < tb.cut + dt_)
        bark = std::max(bark, 0.6f);
      v.shiftT += dt_;
      if (v.shiftT > 0.2f) v.shiftT = -1;
    }
    if (v.p.limiter) {
      if (v.bouncePhase == 0) v.bounceInc = tb.limiterHz * dt_;
      v.bouncePhase += v.bounceInc;
      if (v.bouncePhase >= 1) {
        v.bouncePhase -= 1;
        v.bounceInc = tb.limiterHz * dt_ * (1 + 0.2f * White(v.rng));
      }
      if (v.bouncePhase > 0.6f) fire = 0;
    }
    v.fire += (fire - v.fire) * kFire;
    // On the limiter the revs sag while cut and catch as it fires.
    const float want = v.p.limiter ? incTarget * (1 - 0.05f * (1 - v.fire)) : incTarget;
    inc += (want - inc) * (shifting ? kIncShift : kInc);
    ph += inc * v.cycleLength;
    if (ph >= 1) {
      ph -= std::floor(ph);
      v.cycleLength = 1 + timing * 0.5f * (White(v.rng) + White(v.rng));
    }
    // The firings, each as strong as its own combustion; the new strength
    // comes in where the firing is quiet, half a cycle from it.
    float x = 0, fired = 0;
    for (int k = 0; k < tb.pulseCount; ++k) {
      const Timbre::Pulse& pu = tb.pulses[k];
      const float q = WrapNear(ph - pu.at + 0.5f);
      if (q < v.pulseAt[k]) {
        v.pulseFrom[k] = v.pulseTo[k];
        v.pulseTo[k] = 1 + tb.jitter * White(v.rng);
      }
      if (v.pulseAt[k] < 0.5f && q >= 0.5f) fired = std::max(fired, pu.amp * v.pulseTo[k]);
      v.pulseAt[k] = q;
      const float a =
          q < 0.2f ? v.pulseFrom[k] + (v.pulseTo[k] - v.pulseFrom[k]) * q * 5 : v.pulseTo[k];
      x += pu.amp * a * Lookup(pulse, WrapNear(ph - pu.at));
    }
    x *= 0.35f + 0.65f * v.fire;
    // Each firing blows a burst of noise down the pipe.
    v.exhaust = std::max(v.exhaust, fired * v.fire) * burstDecay;
    v.breath += (White(v.rng) - v.breath) * kBreath;
    x += v.breath * (breath * 0.45f + tb.breath * 1.6f * v.exhaust);
    const float u = x * drive;
    float y = u / (1 + std::fabs(u)) * norm;
    const float r = b0 * (y - v.bx2) - a1 * v.by1 - a2 * v.by2;
    v.bx2 = v.bx1;
    v.bx1 = y;
    v.by2 = v.by1;
    v.by1 = r;
    y += tb.bodyMix * r;
    // The intake draws between the firings, the harder the more load.
    const float w = White(v.rng);
    const float in = ib0 * (w - v.ix2) - ia1 * v.iy1 - ia2 * v.iy2;
    v.ix2 = v.ix1;
    v.ix1 = w;
    v.iy2 = v.iy1;
    v.iy1 = in;
    const float suck = 0.5f + 0.5f * Lookup(sine, WrapNear(ph + 0.5f));
    y += tb.intake * load * v.fire * suck * in;
    v.lp += (y - v.lp) * kLp;
    mix[i] += v.lp * g * level * (1 + 0.25f * bark) * (0.4f + 0.6f * v.fire);
    bark *= barkDecay;
  }
  v.gain = g;
  v.inc = inc;
  v.phase = ph;
  v.bark = bark < 1e-3f ? 0 : bark;
}

// Launch roar, throttle-release crackle and the wind-down over the line: a
// breath of the class's body with pops, and for the finish the engine's own
// note falling away.
void Synth::Crackle(Voice& v, float* mix, int n) {
  const Tables& tables = TheTables();
  const Timbre& tb = kTimbres[v.p.timbre & 3];
  const float fs = static_cast<float>(rate_);
  const Clip c = v.p.clip;
  // Pops a second at the start and how fast they thin out; breath level and decay.
  const float popRate = c == Clip::BlipRelease ? 38.0f : c == Clip::Finish ? 26.0f : 7.0f;
  const float popFade = c == Clip::Finish ? 0.5f : 0.25f;
  const float breathLevel = c == Clip::Launch ? 1.4f : c == Clip::BlipRelease ? 0.35f : 0.25f;
  const float breathFade = c == Clip::Launch ? 0.35f : c == Clip::BlipRelease ? 0.12f : 0.4f;
  const float toneLevel = c == Clip::Finish ? 0.8f : 0.0f;
  const float w0 = 2 * static_cast<float>(kPi) * std::min(tb.bodyHz * 1.3f, 0.45f * fs) / fs;
  const float alpha = std::sin(w0) / 1.6f, a0 = 1 + alpha;
  const float b0 = alpha / a0, a1 = -2 * std::cos(w0) / a0, a2 = (1 - alpha) / a0;
  const float thumpW = 2 * static_cast<float>(kPi) * 62.0f / fs;
  const float cw = std::cos(thumpW), sw = std::sin(thumpW);
  const float popDecay = std::exp(-dt_ / 0.004f), thumpDecay = std::exp(-dt_ / 0.015f);
  const float popRateDecay = std::exp(-dt_ / popFade), breathDecay = std::exp(-dt_ / breathFade);
  const float toneDecay = std::exp(-dt_ / 0.55f), sweepDecay = std::exp(-dt_ / 0.35f);
  const std::vector<float>& wave = tables.wave[v.p.timbre & 3][3];
  if (v.t == 0) {
    v.env = v.env2 = v.env3 = v.phase2 = 1;  // pop rate, breath, sweep, tone
    if (c != Clip::BlipRelease) {            // the clutch dump and the line open with a crack
      v.pop = 1;
      v.popAmp = 1;
      v.thumpC = 1;
      v.thumpS = 0;
    }
  }
  OneShotLevel level(v, kGain_, kGainFast_, 0.004f, 0.012f);
  for (int i = 0; i < n; ++i) {
    const float t = static_cast<float>(v.t);
    if (Uniform(v.rng) < popRate * v.env * dt_) {
      v.pop = 1;
      v.popAmp = 0.4f + 0.6f * Uniform(v.rng);
      v.thumpC = v.popAmp;
      v.thumpS = 0;
    }
    // Noise darkened a little: a pop is a crack, not a hiss.
    v.breath += (White(v.rng) - v.breath) * 0.35f;
    const float x = v.breath * 1.6f;
    const float r = b0 * (x - v.bx2) - a1 * v.by1 - a2 * v.by2;
    v.bx2 = v.bx1;
    v.bx1 = x;
    v.by2 = v.by1;
    v.by1 = r;
    // The roar of the launch is broad; the other two breathe through the body.
    float y = (r + (c == Clip::Launch ? 0.4f * x : 0.0f)) * breathLevel * v.env2;
    y += (x * 0.8f + r) * v.pop * v.popAmp;
    // The thump under each pop: a decaying low sine.
    const float c0 = v.thumpC * cw - v.thumpS * sw;
    v.thumpS = (v.thumpS * cw + v.thumpC * sw) * thumpDecay;
    v.thumpC = c0 * thumpDecay;
    y += 0.9f * v.thumpS;
    if (toneLevel > 0) {
      // From two octaves up down to the idle note.
      v.phase = Wrap(v.phase + kEngineHz * v.p.pitch * (1 + 3 * v.env3) * dt_);
      y += toneLevel * Lookup(wave, v.phase) * v.phase2;
      v.phase2 *= toneDecay;
      v.env3 *= sweepDecay;
    }
    v.pop *= popDecay;
    v.env *= popRateDecay;
    v.env2 *= breathDecay;
    v.lp += (y - v.lp) * 0.5f;
    mix[i] += v.lp * level.Next(t) * 0.7f;
    v.t += dt_;
  }
  level.Keep(v);
}

// Start-tree beeps, the tyre chirp, menu clicks and anything unknown.
void Synth::Tone(Voice& v, float* mix, int n) {
  const Tables& tables = TheTables();
  float base = 520, decay = 12, attackTime = 0.002f, level = 0.4f;
  switch (v.p.clip) {
    case Clip::Beep:
      base = v.p.timbre == 1 ? 1568.0f : 784.0f;  // the go lamp an octave up
      decay = 0;
      attackTime = 0.003f;
      level = 0.45f;
      break;
    case Clip::Chirp:
      base = 1800;
      decay = 0;
      attackTime = 0.008f;
      level = 0.4f;
      break;
    case Clip::Click:
      base = 700.0f + static_cast<float>(v.p.variant % 7) * 120.0f;
      decay = 45;
      attackTime = 0.001f;
      level = 0.8f;
      break;
    default: break;
  }
  const float envStep = std::exp(-decay * dt_);
  if (v.t == 0) v.env = 1;
  OneShotLevel shape(v, kGain_, kGainFast_, attackTime, 0.012f);
  const float len = shape.length();
  for (int i = 0; i < n; ++i) {
    const float t = static_cast<float>(v.t);
    float f = base, y;
    if (v.p.clip == Clip::Chirp) {
      // A squeal that wavers and sags as the tyre hooks up.
      v.breath += (White(v.rng) - v.breath) * 0.002f;
      f = base * (1 - 0.15f * t / len) * (1 + 0.05f * std::sin(2 * static_cast<float>(kPi) * 23 * t) +
                                          0.6f * v.breath);
      v.phase = Wrap(v.phase + f * dt_);
      const float hiss = White(v.rng) - v.lp;
      v.lp += hiss * 0.3f;
      const float body = std::pow(std::max(0.0f, 1 - t / len), 1.5f);
      y = (Lookup(tables.sine, v.phase) + 0.12f * hiss) * body;
    } else {
      v.phase = Wrap(v.phase + f * dt_);
      y = Lookup(tables.sine, v.phase);
      if (v.p.clip == Clip::Beep) y += 0.25f * Lookup(tables.sine, Wrap(3 * v.phase));
      y *= v.env;
      v.env *= envStep;
    }
    mix[i] += y * level * shape.Next(t);
    v.t += dt_;
  }
  shape.Keep(v);
}

void Synth::Music(Voice& v, float* mix, int n) {
  const Tables& tables = TheTables();
  OneShotLevel level(v, kGain_, kGainFast_, 1e-6f, 0.05f);
  const float len = level.length();
  const float strikeDecay = std::exp(-5.0f * dt_), ringDecay = std::exp(-2.0f * dt_);
  for (int i = 0; i < n; ++i) {
    const int note = std::min(static_cast<int>(v.t * kJingleRate), kJingleNotes - 1);
    if (note != v.step) {  // each note strikes anew
      v.step = note;
      v.env = 1;
      v.env2 = 0;
    }
    v.env2 = std::min(1.0f, v.env2 + dt_ / 0.004f);
    v.phase = Wrap(v.phase + kJingle.lead[static_cast<size_t>(note)] * dt_);
    v.phase2 = Wrap(v.phase2 + kJingle.bass[static_cast<size_t>(note / 4)] * dt_);
    const float strike = v.env;
    v.env *= note == kJingleNotes - 1 ? ringDecay : strikeDecay;
    const float lead = (0.5f * Lookup(tables.sine, v.phase) +
                        0.15f * Lookup(tables.sine, Wrap(2 * v.phase))) * strike * v.env2;
    const float y = lead + 0.5f * Lookup(tables.sine, v.phase2);
    mix[i] += y * 0.5f * level.Next(static_cast<float>(v.t));
    v.t += dt_;
    if (v.p.loop && v.t >= len) v.t -= len;
  }
  level.Keep(v);
}

}  // namespace sound
