// The real game's scenes heard offline: ticks the game, renders each tick's
// sound at 48 kHz through the window's bridge and synthesiser, and keeps the
// samples (each channel) with the unscaled time they belong to.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "data/Keys.h"
#include "data/Pelnox.h"
#include "engine/adverts.h"
#include "engine/audio.h"
#include "engine/game.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/settings_store.h"
#include "engine/trace.h"
#include "engine/ui.h"
#include "race/GameConTroller.h"
#include "race/PlayerController.h"
#include "scenes/scenes.h"
#include "sound/analysis.h"
#include "sound/offline.h"

namespace testing_support {

// The trace events a sound test looks at (mixer writes are left out).
class EventLog : public engine::TraceSink {
 public:
  struct Event {
    std::string name, owner, sound;
    double t = 0;     // game time, as traced
    double real = 0;  // unscaled: where its samples are
    long long value = 0;
  };
  void Emit(std::string_view event, std::initializer_list<engine::TraceField> fields,
            std::string_view category) override {
    if (category == "mixer") return;
    Event e;
    e.name = std::string(event);
    e.real = clock ? clock->unscaledTime() : 0;
    for (const auto& f : fields) {
      const std::string_view k = f.key;
      if (k == "t") e.t = f.num;
      if (k == "owner" || k == "bike") e.owner = std::string(f.s);
      if (k == "sound") e.sound = std::string(f.s);
      if (k == "value") e.value = f.i;
    }
    events.push_back(std::move(e));
  }
  std::vector<Event> Named(std::string_view name, std::string_view owner = {},
                           std::string_view soundName = {}) const {
    std::vector<Event> out;
    for (const Event& e : events)
      if (e.name == name && (owner.empty() || e.owner == owner) &&
          (soundName.empty() || e.sound == soundName))
        out.push_back(e);
    return out;
  }
  std::vector<Event> events;
  const engine::Time* clock = nullptr;
};

class SoundRig {
 public:
  static constexpr int kRate = sound::OfflineSound::kRate;

  explicit SoundRig(std::uint64_t seed = 1) : game(store, log, adverts, seed) {
    RegisterGameScenes(game);
    game.SetTrace(&trace);
    trace.clock = &game.time();
    for (int g = 1; g <= 6; ++g) store.SetFloat(Keys::DragToolOf(g), 0.5f);
  }
  // Both bikes, as the garage and the race settings leave them.
  void Bikes(int he, int xe, int heAI, int xeAI) {
    store.SetInt(Keys::HePlayer, he);
    store.SetInt(Keys::XeDangChonOf(he), xe);
    Pelnox::SetDragBikeOfClass(store, he, 1, xe);
    store.SetInt(Keys::HeAI, heAI);
    store.SetInt(Keys::XeDangChonAIOf(heAI), xeAI);
    Pelnox::SetDragBikeOfClass(store, heAI, 0, xeAI);
  }
  void Load(const std::string& scene) {
    game.LoadScene(scene);
    ApplyMutes();
  }
  // The sources on these objects stay silent in every scene loaded from now
  // on: the same run without them tells what they add.
  void Mute(const std::string& object) { muted.push_back(object); }

  void Tick() {
    game.Tick();
    ApplyMutes();
    const int n = sound.AfterTick(game);
    const float* c = sound.chunk();
    for (int i = 0; i < n; ++i) {
      if (!left.empty()) jump = std::max(jump, std::fabs(c[2 * i] - left.back()));
      left.push_back(c[2 * i]);
      right.push_back(c[2 * i + 1]);
      worst = std::max(worst, std::max(std::fabs(c[2 * i]), std::fabs(c[2 * i + 1])));
    }
  }
  void Seconds(double s) {
    const double end = Now() + s - 1e-9;
    while (Now() < end) Tick();
  }
  double Now() { return game.time().unscaledTime(); }

  engine::GameObject& Obj(const std::string& name) {
    engine::GameObject* o = game.scene() ? game.scene()->Find(name) : nullptr;
    if (!o) throw std::runtime_error("no object " + name);
    return *o;
  }
  void Press(const std::string& n) {
    game.PressControl(Obj(n));
    Tick();
  }
  void Release(const std::string& n) {
    game.ReleaseControl(Obj(n));
    Tick();
  }
  void Tap(const std::string& n) {
    engine::GameObject& o = Obj(n);
    game.PressControl(o);
    game.ReleaseControl(o);
    Tick();
  }

  // Rides the player's bike through a whole race: the clutch at once, the
  // throttle held for `revs` seconds, the clutch let go `reaction` seconds
  // after the go lamp, each shift released at `shiftAt` % of the bar; runs on
  // `after` seconds past the result.
  void Race(double revs = 1.5, double reaction = 0.15, float shiftAt = 92, double after = 3.0) {
    Seconds(0.3);
    Press("clutch");
    Press("throttle");
    Seconds(revs);
    Release("throttle");
    auto* pc = game.scene()->FindComponent<PlayerController>();
    double goAt = -1, doneAt = -1;
    while (Now() < 60) {
      if (GameConTroller::BatDauDem && goAt < 0) goAt = Now();
      if (goAt >= 0 && Obj("clutch").activeSelf() && Now() >= goAt + reaction) {
        Release("clutch");
        continue;
      }
      if (GameConTroller::BatDauChay && Obj("shift").activeInHierarchy()) {
        auto* b = Obj("shift").GetComponent<engine::Button>();
        if (!b->pressed()) {
          Press("shift");
          continue;
        }
        if (pc->PhanTramTocDoHienTai >= shiftAt) {
          Release("shift");
          continue;
        }
      }
      if (GameConTroller::DaCoKetQua && doneAt < 0) doneAt = Now();
      if (doneAt >= 0 && Now() >= doneAt + after) break;
      Tick();
    }
  }

  // The samples between two unscaled times.
  std::vector<float> Span(double from, double to) const {
    const size_t a = std::min(Index(from), left.size()), b = std::min(Index(to), left.size());
    return std::vector<float>(left.begin() + static_cast<std::ptrdiff_t>(a),
                              left.begin() + static_cast<std::ptrdiff_t>(std::max(a, b)));
  }
  sound::Pitch PitchAt(double from, double to, double minHz = 50, double maxHz = 1200) const {
    const std::vector<float> x = Span(from, to);
    return sound::EstimatePitch(x.data(), x.size(), kRate, minHz, maxHz);
  }

  // Root mean square of the samples between two unscaled times.
  double Rms(double from, double to) const {
    const size_t a = Index(from), b = std::min(Index(to), left.size());
    if (b <= a) return 0;
    double e = 0;
    for (size_t i = a; i < b; ++i) e += static_cast<double>(left[i]) * left[i];
    return std::sqrt(e / static_cast<double>(b - a));
  }
  // Every object of that name, the templates' and their copies'.
  void ApplyMutes() {
    if (!game.scene() || mutedIn == game.sceneLoads()) return;
    mutedIn = game.sceneLoads();
    for (const auto& o : game.scene()->objects())
      for (const std::string& name : muted)
        if (o->name == name)
          if (auto* a = o->GetComponent<engine::AudioSource>()) a->enabled = false;
  }
  size_t Index(double t) const {
    return static_cast<size_t>(std::max(0.0, std::round(t * sound::OfflineSound::kRate)));
  }

  engine::MemorySettingsStore store;
  engine::CaptureLog log;
  engine::NoAdverts adverts;
  EventLog trace;
  engine::Game game;
  sound::OfflineSound sound;
  std::vector<float> left, right;  // from unscaled time 0
  float worst = 0;          // largest sample seen, either channel
  float jump = 0;           // largest step from one sample to the next
  std::vector<std::string> muted;
  int mutedIn = -1;
};

// What `with` has that `without` lacks, sample by sample (the runs must be
// the same but for muted sources).
inline std::vector<float> Difference(const SoundRig& with, const SoundRig& without) {
  std::vector<float> d(std::min(with.left.size(), without.left.size()));
  for (size_t i = 0; i < d.size(); ++i) d[i] = with.left[i] - without.left[i];
  return d;
}

// First sample index where `d` is not (nearly) zero; d.size() if none.
inline size_t Onset(const std::vector<float>& d, size_t from = 0, float above = 1e-6f) {
  for (size_t i = from; i < d.size(); ++i)
    if (std::fabs(d[i]) > above) return i;
  return d.size();
}

inline double Rms(const std::vector<float>& x, size_t a, size_t b) {
  b = std::min(b, x.size());
  if (b <= a) return 0;
  double e = 0;
  for (size_t i = a; i < b; ++i) e += static_cast<double>(x[i]) * x[i];
  return std::sqrt(e / static_cast<double>(b - a));
}

}  // namespace testing_support
