#include "presentation/DanHoi.h"

#include <algorithm>
#include <cmath>

#include "data/PhanTram.h"
#include "engine/audio.h"
#include "engine/game.h"
#include "engine/game_object.h"
#include "engine/scene.h"
#include "engine/trace.h"

namespace {
constexpr float kSilent = -80.0f;  // dB: a loop switched off
constexpr const char* kParamNames[] = {"Vol",      "Vol_GaAnti", "Vol_Net",  "Pit_Net",
                                       "Vol_Chay", "Pit_Chay",   "Vol_AmPhu"};

// A share that is no number (a gear with no top speed gives 0/0) counts as
// none: the loop sits at its minimum rather than taking NaN into the mixer.
float Lerp01(float a, float b, float f) {
  if (std::isnan(f)) f = 0;
  // The share is clamped, so 1.2 gives b and -0.5 gives a; between -20 and 0 a share of 0.25 gives
  // -15.
  return a + (b - a) * std::clamp(f, 0.0f, 1.0f);
}
}  // namespace

void DanHoi::Awake() {
  ThongGaClip = objectThongGa ? objectThongGa->GetComponent<engine::AudioSource>() : nullptr;
  DeBaClip = objectDeBa ? objectDeBa->GetComponent<engine::AudioSource>() : nullptr;
  VeDichClip = objectVeDich ? objectVeDich->GetComponent<engine::AudioSource>() : nullptr;
  FindLoops();
}

void DanHoi::FindLoops() {
  revLoop_ = runLoop_ = nullptr;
  for (engine::GameObject* c : gameObject().children())
    if (auto* a = c->GetComponent<engine::AudioSource>(); a && a->loop && a->mixer == Mixer) {
      if (a->pitchParam == kParamNames[kPitNet]) revLoop_ = a;
      if (a->pitchParam == kParamNames[kPitChay]) runLoop_ = a;
    }
}

void DanHoi::Start() {
  // This order is what the distance volume relies on: "Vol" is final here.
  Write(kVolChay, kSilent);
  Write(kVolNet, kSilent);
  BatGaAnti(volGaAnti);
  Write(kVol, Vol);
}

void DanHoi::RemapRefs(const engine::CloneMap& map) {
  Mixer = map.Map(Mixer);
  objectThongGa = map.Map(objectThongGa);
  ThongGaClip = map.Map(ThongGaClip);
  objectDeBa = map.Map(objectDeBa);
  DeBaClip = map.Map(DeBaClip);
  objectVeDich = map.Map(objectVeDich);
  VeDichClip = map.Map(VeDichClip);
  revLoop_ = map.Map(revLoop_);
  runLoop_ = map.Map(runLoop_);
}

void DanHoi::Net() {
  TatGaAnti();
  if (!net) {
    // First frame of a blip only primes; the rev loop is heard from the next.
    AmNet = AmNetMin;
    PitchNet = PitchNetMin;
    net = true;
    return;
  }
  Write(kVolNet, AmNet);
  Write(kPitNet, PitchNet);
  if (revLoop_) revLoop_->limiter = PitchNet >= PitchNetMax;
  float dt = time().deltaTime();
  AmNet = std::min(AmNet + TocDoNet * dt, AmNetMax);
  PitchNet = std::min(PitchNet + 2.0f * dt, PitchNetMax);
}

void DanHoi::BatThongGa(float MucAmPhu) {
  // A release counts only after Net has run. TatNet below clears the flag, so calling this again
  // without a new Net plays nothing.
  if (!net) return;
  Write(kVolAmPhu, Lerp01(AmPhuMin, AmPhuMax, MucAmPhu));
  TatNet();
  BatGaAnti(volGaAnti);
  PlayOneShot(ThongGaClip, "release");
}

void DanHoi::BatDeBa(float MucAmPhu) {
  // The level is set before the clip starts because the one-shots share this parameter and the
  // previous one may have left another value.
  Write(kVolAmPhu, Lerp01(AmPhuMin, AmPhuMax, MucAmPhu));
  PlayOneShot(DeBaClip, "launch");
}

void DanHoi::TatGaAnti() { Write(kVolGaAnti, kSilent); }

void DanHoi::Chay(float vol) {
  TatNet();
  TatGaAnti();
  AmChay = Lerp01(AmChayMin, AmChayMax, vol);
  Write(kVolChay, AmChay);
  PitchChay = Lerp01(PitchChayMin, PitchChayMax, vol);
  // At the top of its gear the bike gains no more speed: the engine sits on
  // its limiter until the next shift.
  const bool pinned = delayDaSo <= 0 && vol >= 1;
  if (delayDaSo > 0) {
    Write(kPitChay, PitchDaSo);
    delayDaSo = std::max(delayDaSo - 750.0f * time().deltaTime(), 0.0f);
  } else {
    Write(kPitChay, PitchChay);
  }
  if (runLoop_) runLoop_->limiter = pinned;
}

void DanHoi::TatChay() {
  Write(kVolChay, kSilent);
  if (runLoop_) runLoop_->limiter = false;
}

void DanHoi::daSo() {
  delayDaSo = 3;
  // Heard in this tick: the running loop drops to the shift's note at once.
  if (runLoop_) runLoop_->Shift(PitchDaSo);
}

void DanHoi::BatVeDich(float MucAmPhu) {
  Write(kVolAmPhu, Lerp01(AmPhuMin, AmPhuMax, MucAmPhu));
  PlayOneShot(VeDichClip, "finish");
  TatGaAnti();
}

float DanHoi::GetVol() {
  float v = 0;
  if (Mixer) Mixer->GetFloat("Vol", v);
  return v;
}

void DanHoi::SetVol(float vol) { Write(kVol, vol); }

// SetVol leaves the Vol field alone, so this restores the set's own level after any temporary
// change.
void DanHoi::BatAm() { SetVol(Vol); }

void DanHoi::DestroyDanHoi() { scene().Destroy(&gameObject()); }

void DanHoi::OnDestroy() {
  // Removed during the race (not torn down with the scene): worth a trace line.
  if (gameObject().alive()) return;
  if (auto* t = trace())
    t->Emit("sound_set_removed",
            {engine::TraceField::Num("t", time().time()), engine::TraceField::Str("owner", Owner())});
}

float DanHoi::LayPhanTram(float Value, float PhanTramCanLay) {
  return ::LayPhanTram(Value, PhanTramCanLay);
}

float DanHoi::KiemTraPhanTram(float Value, float SoCanKiemTra) {
  return ::KiemTraPhanTram(Value, SoCanKiemTra);
}

void DanHoi::TatNet() {
  Write(kVolNet, kSilent);
  net = false;
  if (revLoop_) revLoop_->limiter = false;
}

void DanHoi::BatGaAnti(float Am) { Write(kVolGaAnti, Am); }

std::string_view DanHoi::Owner() const {
  // A set instantiated under a bike reports that bike's name; one without a parent reports its
  // own.
  const engine::GameObject* p = gameObject().parent();
  return p ? std::string_view(p->name) : std::string_view(gameObject().name);
}

void DanHoi::Write(Param p, float value) {
  if (!Mixer) return;
  // Ids belong to one mixer, so a changed Mixer pointer forces a fresh lookup of them all before
  // any is used.
  if (idsOf_ != Mixer) {
    for (int i = 0; i < kParams; ++i) ids_[i] = Mixer->Id(kParamNames[i]);
    idsOf_ = Mixer;
  }
  const char* param = kParamNames[p];
  // An id is used only if it lies within the mixer's current parameter list; otherwise the write
  // goes by name. If that fails too, the method returns before tracing a value that was never set.
  if (ids_[p] >= 0 && static_cast<size_t>(ids_[p]) < Mixer->params().size())
    Mixer->SetFloat(ids_[p], value);
  else if (!Mixer->SetFloat(param, value))
    return;
  if (auto* t = trace())
    t->Emit("mixer",
            {engine::TraceField::Num("t", time().time()), engine::TraceField::Str("owner", Owner()),
             engine::TraceField::Str("param", param),
             engine::TraceField::Num("value", value)},
            "mixer");
}

void DanHoi::PlayOneShot(engine::AudioSource* clip, const char* which) {
  if (!clip) return;
  clip->Play();
  if (auto* t = trace()) {
    float level = 0;
    // Read back from the mixer, so the trace carries the level in force rather than the share the
    // caller passed.
    if (Mixer) Mixer->GetFloat("Vol_AmPhu", level);
    t->Emit("oneshot", {engine::TraceField::Num("t", time().time()),
                        engine::TraceField::Str("owner", Owner()),
                        engine::TraceField::Str("sound", which),
                        engine::TraceField::Str("clip", clip->clip),
                        engine::TraceField::Num("level", level)});
  }
}
