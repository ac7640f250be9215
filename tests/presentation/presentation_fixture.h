// Small scenes and recorders shared by the presentation tests.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "common/game_fixture.h"
#include "engine/audio.h"
#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/scene.h"
#include "engine/trace.h"
#include "presentation/Character.h"
#include "presentation/DanHoi.h"
#include "presentation/KhoiController.h"
#include "race/GameConTroller.h"

namespace pres_test {

// Every race-wide flag back to a fresh race.
// A bike's neighbours as the race's presentation made them (the bike holds
// them by what it calls on them); null when there is none.
template <class Bike>
DanHoi* SoundSetOf(const Bike* bike) {
  return bike ? dynamic_cast<DanHoi*>(bike->danHoi) : nullptr;
}
template <class Bike>
Character* RiderOf(const Bike* bike) {
  return bike ? dynamic_cast<Character*>(bike->CharHienTai) : nullptr;
}
template <class Bike>
KhoiController* ExhaustOf(const Bike* bike) {
  return bike ? dynamic_cast<KhoiController*>(bike->khoiControl) : nullptr;
}

// Every race-wide flag back to a fresh race.
inline void ResetRaceFlags() {
  // These flags are static, so they outlive a scene and a test. Left set, DaCoKetQua would make
  // the next scripted race believe it already had its result.
  GameConTroller::BatDauChay = false;
  GameConTroller::BatDauDem = false;
  GameConTroller::DaCoKetQua = false;
}

// Runs a function in its Update, i.e. inside the frame step like a bike does.
class Driver : public engine::Component {
 public:
  // May stay empty: Update tests it first, since calling an empty std::function throws.
  std::function<void()> each;
  void Update() override {
    if (each) each();
  }
};

// Keeps every event of a trace with its fields rendered as text.
class RecordingTrace : public engine::TraceSink {
 public:
  struct Event {
    std::string name;
    std::string category;
    std::map<std::string, std::string> fields;
    // Filled for Num and Int fields alone. Bool, Str and Null fields exist just as text, so
    // looking them up here finds nothing.
    std::map<std::string, double> nums;
  };
  void Emit(std::string_view event, std::initializer_list<engine::TraceField> fields,
            std::string_view category) override {
    // The event name, category and text fields arrive as views that are good for the length of the
    // call, so they are copied into strings the log can keep.
    Event e{std::string(event), std::string(category), {}, {}};
    for (const auto& f : fields) {
      using K = engine::TraceField::Kind;
      switch (f.kind) {
        // std::to_string writes six decimals, so 0.5 is stored as "0.500000". Compare numbers
        // through nums, where nothing is rounded to text.
        case K::Num: e.nums[f.key] = f.num; e.fields[f.key] = std::to_string(f.num); break;
        case K::Int: e.nums[f.key] = static_cast<double>(f.i); e.fields[f.key] = std::to_string(f.i); break;
        case K::Bool: e.fields[f.key] = f.b ? "true" : "false"; break;
        case K::Str: e.fields[f.key] = std::string(f.s); break;
        case K::Null: e.fields[f.key] = "null"; break;
      }
    }
    events.push_back(std::move(e));
  }
  std::vector<const Event*> Named(const std::string& name) const {
    // The result points into events, and a later Emit may move that vector's storage. Ask again
    // after stepping the game instead of keeping the pointers.
    std::vector<const Event*> out;
    for (const auto& e : events)
      if (e.name == name) out.push_back(&e);
    return out;
  }
  std::vector<Event> events;
};

// Writes one mixer received, in order.
struct MixerLog {
  std::vector<std::pair<std::string, float>> writes;
  void Attach(engine::AudioMixer& m) {
    // The callback holds this, so the log must stay at the same address and live as long as the
    // mixer may still write.
    m.onWrite = [this](const engine::AudioMixer&, std::string_view p, float v) {
      writes.emplace_back(std::string(p), v);
    };
  }
  std::vector<float> Of(const std::string& param) const {
    std::vector<float> out;
    // Matches the exact parameter name and keeps the order of writing, repeats included; a
    // parameter that was not written gives an empty list.
    for (const auto& [p, v] : writes)
      if (p == param) out.push_back(v);
    return out;
  }
  void Clear() { writes.clear(); }
};

// Numbers of a test set, exact in binary at a 1/128 s tick.
struct SetNumbers {
  float Vol = -3, volGaAnti = -12;
  float AmPhuMin = -10, AmPhuMax = -2;
  float TocDoNet = 32;  // 0.25 dB per 1/128 s frame
  float AmNetMin = -20, AmNetMax = -5;
  float PitchNetMin = 0.75f, PitchNetMax = 1.5f;
  float AmChayMin = -16, AmChayMax = -2;
  float PitchChayMin = 0.75f, PitchChayMax = 1.5f;
  float PitchDaSo = 0.5f;
};

// A sound set as the scene builds one: mixer with the seven parameters, three
// loops and three one-shot children.
inline DanHoi& MakeSet(engine::Scene& s, const std::string& name, engine::GameObject* parent,
                       const SetNumbers& n = {}) {
  engine::GameObject& o = s.CreateObject(name, parent);
  auto& mixer = o.AddComponent<engine::AudioMixer>();
  // The levels start at -80, below every level in the default SetNumbers, so a level still at -80
  // has not yet been driven.
  for (const char* p : {"Vol", "Vol_GaAnti", "Vol_Net", "Vol_Chay", "Vol_AmPhu"}) mixer.Expose(p, -80);
  mixer.Expose("Pit_Net", 1).Expose("Pit_Chay", 1);
  auto loop = [&](const char* child, const char* clip, const char* level, const char* pitch) {
    auto& a = s.CreateObject(child, &o).AddComponent<engine::AudioSource>();
    a.clip = clip;
    a.loop = true;
    a.playOnStart = true;
    // The loops and the one-shots share the set's single mixer, and each source is tied to its
    // parameter by name. A name that differs from the exposed one would break that link.
    a.mixer = &mixer;
    a.levelParam = level;
    a.pitchParam = pitch;
  };
  loop("idle", "engine_idle:0", "Vol_GaAnti", "");
  loop("rev", "engine_rev:0", "Vol_Net", "Pit_Net");
  loop("run", "engine_run:0", "Vol_Chay", "Pit_Chay");
  auto shot = [&](const char* child, const char* clip) -> engine::GameObject& {
    engine::GameObject& c = s.CreateObject(child, &o);
    auto& a = c.AddComponent<engine::AudioSource>();
    a.clip = clip;
    a.mixer = &mixer;
    a.levelParam = "Vol_AmPhu";
    a.length = 0.5f;
    return c;
  };
  // The component is added first and its fields are filled afterwards, so do not step the scene
  // until MakeSet has returned.
  auto& d = o.AddComponent<DanHoi>();
  d.Mixer = &mixer;
  d.objectThongGa = &shot("ThongGa", "blip_release:0");
  d.objectDeBa = &shot("DeBa", "launch:0");
  d.objectVeDich = &shot("VeDich", "finish:0");
  d.Vol = n.Vol;
  d.volGaAnti = n.volGaAnti;
  d.AmPhuMin = n.AmPhuMin;
  d.AmPhuMax = n.AmPhuMax;
  d.TocDoNet = n.TocDoNet;
  d.AmNetMin = n.AmNetMin;
  d.AmNetMax = n.AmNetMax;
  d.PitchNetMin = n.PitchNetMin;
  d.PitchNetMax = n.PitchNetMax;
  d.AmChayMin = n.AmChayMin;
  d.AmChayMax = n.AmChayMax;
  d.PitchChayMin = n.PitchChayMin;
  d.PitchChayMax = n.PitchChayMax;
  d.PitchDaSo = n.PitchDaSo;
  return d;
}

inline float Param(const DanHoi& d, const char* name) {
  // Comes back when the set has no mixer. It lies far outside the levels and pitches used here, so
  // a comparison with a real value fails clearly.
  float v = -999;
  if (d.Mixer) d.Mixer->GetFloat(name, v);
  return v;
}

}  // namespace pres_test
