// A headless game with the real race scene "2k": presets the store like the
// menu, presses controls by name, steps until something happens, and keeps
// the trace the race components emit.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/Keys.h"
#include "data/Pelnox.h"
#include "engine/adverts.h"
#include "engine/game.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/replay.h"
#include "engine/scene.h"
#include "engine/settings_store.h"
#include "engine/trace.h"
#include "engine/ui.h"
#include "race/AIcontroller.h"
#include "race/DenTinhHieu.h"
#include "race/GameConTroller.h"
#include "race/PlayerController.h"
#include "scenes/RaceScene.h"

namespace race_rig {

// An advert that is loaded (or never loads) on demand, counting shows.
class FakeInterstitial : public engine::Interstitial {
 public:
  explicit FakeInterstitial(bool loaded) : loaded_(loaded) {}
  void LoadAd(const engine::AdRequest&) override {}
  bool IsLoaded() const override { return loaded_; }
  void Show() override { ++shows; }
  void Destroy() override { loaded_ = false; }
  int shows = 0;

 private:
  bool loaded_;
};

class FakeAdverts : public engine::Adverts {
 public:
  bool loaded = false;
  std::vector<std::shared_ptr<FakeInterstitial>> made;
  void Initialize(std::string_view) override {}
  std::shared_ptr<engine::Interstitial> CreateInterstitial(std::string_view) override {
    made.push_back(std::make_shared<FakeInterstitial>(loaded));
    return made.back();
  }
  void Tick(double) override {}
  bool Showing() const override { return false; }
  void CloseShown() override {}
  int Shows() const {
    int n = 0;
    for (auto& m : made) n += m->shows;
    return n;
  }
};

struct Record {
  std::string event;
  std::map<std::string, double> num;
  std::map<std::string, std::string> str;  // strings; null fields read "null"
};

class Recorder : public engine::TraceSink {
 public:
  void Emit(std::string_view event, std::initializer_list<engine::TraceField> fields,
            std::string_view) override {
    Record r{std::string(event), {}, {}};
    for (const auto& f : fields) {
      using K = engine::TraceField::Kind;
      switch (f.kind) {
        case K::Num:
          r.num[f.key] = f.num;
          break;
        case K::Int:
          r.num[f.key] = static_cast<double>(f.i);
          break;
        case K::Bool:
          r.str[f.key] = f.b ? "true" : "false";
          break;
        case K::Str:
          r.str[f.key] = std::string(f.s);
          break;
        case K::Null:
          r.str[f.key] = "null";
          break;
      }
    }
    records.push_back(std::move(r));
  }
  std::vector<Record> Of(const std::string& event, const std::string& bike = "") const {
    std::vector<Record> out;
    for (const auto& r : records) {
      if (r.event != event) continue;
      if (!bike.empty()) {
        auto it = r.str.find("bike");
        if (it == r.str.end() || it->second != bike) continue;
      }
      out.push_back(r);
    }
    return out;
  }
  std::vector<Record> records;
};

struct RaceSetup {
  int playerClass = 0, playerBike = 19;
  int aiClass = 0, aiBike = 19;
  int mode = 0, distance = 0, difficulty = 1;
  float tool = 0.5f;
};

inline void LoadBike(engine::SettingsStore& s, std::uint8_t object, int he, int xe) {
  Pelnox::SetDragBikeOfClass(s, he, object, xe);
}

class Rig {
 public:
  explicit Rig(std::uint64_t seed = 1) : game(store, log, adverts, seed) {
    game.SetTrace(&trace);
    game.RegisterScene("2k", BuildRaceScene);
    game.RegisterScene("MenuGame", [](engine::Scene& s) { s.CreateObject("MenuStandIn"); });
  }

  // Writes what the menu would leave in the store for this race.
  void Preset(const RaceSetup& s) {
    store.SetInt(Keys::HePlayer, s.playerClass);
    store.SetInt(Keys::XeDangChonOf(s.playerClass), s.playerBike);
    LoadBike(store, 1, s.playerClass, s.playerBike);
    store.SetInt(Keys::HeAI, s.aiClass);
    store.SetInt(Keys::XeDangChonAIOf(s.aiClass), s.aiBike);
    LoadBike(store, 0, s.aiClass, s.aiBike);
    store.SetInt(Keys::SingleMode, s.mode);
    store.SetInt(Keys::DuongChay, s.distance);
    store.SetInt(Keys::RaceLevel, s.difficulty);
    for (int g = 1; g <= 6; ++g) store.SetFloat(Keys::DragToolOf(g), s.tool);
  }

  void Load() {
    game.LoadScene("2k");
    game.Tick();  // starts run in the first tick
  }
  void Start(const RaceSetup& s) {
    Preset(s);
    Load();
  }

  engine::Scene& scene() { return *game.scene(); }
  engine::GameObject& Obj(const char* name) {
    engine::GameObject* o = scene().Find(name);
    EXPECT_NE(o, nullptr) << "no object named " << name;
    return *o;
  }
  GameConTroller& gct() { return *scene().FindComponent<GameConTroller>(); }
  PlayerController& player() { return *scene().FindComponent<PlayerController>(); }
  AIcontroller& ai() { return *scene().FindComponent<AIcontroller>(); }
  DenTinhHieu& lights() { return *scene().FindComponent<DenTinhHieu>(); }

  void Press(const char* name) { game.PressControl(Obj(name)); }
  void Release(const char* name) { game.ReleaseControl(Obj(name)); }
  void Tap(const char* name) {
    Press(name);
    Tick();
    Release(name);
    Tick();
  }

  void Tick(int n = 1) {
    for (int i = 0; i < n; ++i) {
      if (each) each();
      game.Tick();
    }
  }
  double Now() { return game.time().time(); }
  // Steps `seconds` of unscaled game time.
  void Run(double seconds) {
    const double end = game.time().unscaledTime() + seconds - 1e-9;
    while (game.time().unscaledTime() < end) Tick();
  }
  // Steps until `done` holds, at most `limit` unscaled seconds; true if it held.
  bool RunUntil(const std::function<bool()>& done, double limit = 60) {
    const double end = game.time().unscaledTime() + limit;
    while (!done()) {
      if (game.time().unscaledTime() >= end) return false;
      Tick();
    }
    return true;
  }

  // The launch the trade-off rewards: throttle held to build the
  // charge, revs let down to zero, then the clutch goes. With `early` the
  // clutch goes before the go lamp (a false start), else `after` s after it.
  void GoodLaunch(bool early, double after = 0.15) {
    Press("clutch");
    Tick();
    Press("throttle");
    Run(1.2);
    Release("throttle");
    RunUntil([&] { return player().Xoc <= 0; }, 2);
    if (!early) {
      ASSERT_TRUE(RunUntil([] { return GameConTroller::BatDauDem; }, 6));
      Run(after);
    }
    Release("clutch");
    Tick();
  }

  // Holds the throttle from the clutch to lamp 2, so the charge is still full
  // at green and the revs have fallen, and launches `after` s past green.
  void ChargedLaunch(double after = 0.15) {
    Press("clutch");
    Tick();
    Press("throttle");
    auto* lights = scene().FindComponent<DenTinhHieu>();
    ASSERT_TRUE(lights);
    ASSERT_TRUE(RunUntil([&] { return lights->Giayhientai() == 2; }, 6));
    Release("throttle");
    ASSERT_TRUE(RunUntil([] { return GameConTroller::BatDauDem; }, 6));
    Run(after);
    Release("clutch");
    Tick();
  }

  // Holds the shift control and lets go once the bar has reached `at` percent
  // in the current gear (what a steady rider does).
  void AutoShift(float at = 86) {
    each = [this, at] {
      auto* pc = scene().FindComponent<PlayerController>();
      engine::GameObject* shift = scene().Find("shift");
      if (!pc || !shift || !shift->activeInHierarchy() || GameConTroller::DaCoKetQua) return;
      if (pc->CapSoHienTai >= pc->TopGear()) return;
      auto* b = shift->GetComponent<engine::Button>();
      if (!b->pressed()) {
        if (pc->CapSoHienTai != shiftedFrom_) game.PressControl(*shift);
        return;
      }
      const auto g = static_cast<size_t>(pc->CapSoHienTai);
      const float span = pc->XeHienTai.TocDoCaoNhatTaiCapSo[g] - pc->TocDoDaSo;
      if (pc->KhoangCachTDCN != span) return;  // no step in this gear yet
      const float p = pc->PhanTramTocDoHienTai;
      const float next = p + pc->XeHienTai.GiaTocTaiCapSo[g] * 100 / span;
      if (p >= at || (p >= 50 && next >= 100)) {
        game.ReleaseControl(*shift);
        shiftedFrom_ = pc->CapSoHienTai;
      }
    };
  }

  bool Shown(const char* name) { return Obj(name).activeInHierarchy(); }
  std::string TextOf(const char* name) { return Obj(name).GetComponent<engine::Text>()->text; }

  engine::MemorySettingsStore store;
  engine::CaptureLog log;
  FakeAdverts adverts;
  Recorder trace;
  engine::Game game;
  std::function<void()> each;  // run before every tick

 private:
  int shiftedFrom_ = 0;
};

// A whole race recorded as the window records it: a good launch `after` s
// after the go lamp, every shift at `shiftAt` percent, run on `tail` s past
// the result. The rig is left on the finished race.
inline engine::Replay RecordRace(Rig& rig, const RaceSetup& s, double after = 0.15,
                                 float shiftAt = 86, double tail = 2, bool charged = false) {
  engine::Recorder recorder("2k");
  engine::Replay made;
  recorder.onFinished = [&made](const engine::Replay& r) { made = r; };
  rig.game.SetRecorder(&recorder);
  rig.Start(s);
  rig.AutoShift(shiftAt);
  if (charged)
    rig.ChargedLaunch(after);
  else
    rig.GoodLaunch(false, after);
  EXPECT_TRUE(rig.RunUntil([] { return GameConTroller::DaCoKetQua; }, 60));
  rig.Run(tail);
  recorder.Finish(rig.game);
  rig.game.SetRecorder(nullptr);
  rig.each = nullptr;
  return made;
}

}  // namespace race_rig
