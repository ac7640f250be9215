// Cost of one frame step (Game::Tick) of the real scenes: the race "2k" in its
// countdown and while racing, and the menu "MenuGame" on each of its screens.
// Each benchmark iteration is one tick. Counters per tick: heap allocations
// of the whole process, and store write-backs (a flush with a change in it).
#include <benchmark/benchmark.h>

#include "bench_race.h"

#include <functional>
#include <string>

#include "common/heap_counter.h"
#include "data/Keys.h"
#include "data/Pelnox.h"
#include "engine/adverts.h"
#include "engine/game.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/settings_store.h"
#include "engine/ui.h"
#include "race/GameConTroller.h"
#include "race/PlayerController.h"
#include "scenes/MenuScene.h"
#include "scenes/RaceScene.h"

namespace {

// A store that counts the flushes a persistent store would write.
class CountingStore : public engine::MemorySettingsStore {
 public:
  void Flush() override {
    if (!Changed()) return;
    ++writeBacks;
    ClearChanged();
  }
  long long writeBacks = 0;
};

struct Bench {
  CountingStore store;
  engine::CaptureLog log;
  engine::NoAdverts ads;
  engine::Game game{store, log, ads, 7};
  long long allocs = 0, writeBacks = 0, ticks = 0;

  // The race scene, with a stand-in menu, and the store preset for it.
  void UseRace() {
    game.RegisterScene("2k", BuildRaceScene);
    game.RegisterScene("MenuGame", [](engine::Scene&) {});
    PresetBenchRace(store);
  }
  engine::GameObject& Obj(const char* name) { return *game.scene()->Find(name); }
  // One measured tick.
  void Tick() {
    const long long a = heap_counter::Allocations();
    const long long w = store.writeBacks;
    game.Tick();
    allocs += heap_counter::Allocations() - a;
    writeBacks += store.writeBacks - w;
    ++ticks;
  }
  void Report(benchmark::State& state) {
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocs),
                                                  benchmark::Counter::kAvgIterations);
    state.counters["write_backs"] = benchmark::Counter(static_cast<double>(writeBacks),
                                                       benchmark::Counter::kAvgIterations);
  }
};

// The player's hands in the race: clutch held through the countdown with the
// throttle worked in blips (0.5 s on, 0.3 s off), and once launched the shift
// control held and let go at 85 % of the bar.
class RaceDriver {
 public:
  explicit RaceDriver(Bench& b) : b_(b) {}

  void Load() {
    b_.game.LoadScene("2k");
    b_.game.Tick();
    clutch_ = &b_.Obj("clutch");
    throttle_ = &b_.Obj("throttle");
    shift_ = &b_.Obj("shift");
    shiftButton_ = shift_->GetComponent<engine::Button>();
    pc_ = b_.game.scene()->FindComponent<PlayerController>();
    k_ = 0;
    b_.game.PressControl(*clutch_);
    b_.game.Tick();
  }
  bool InCountdown() const { return !GameConTroller::BatDauDem; }
  bool Racing() const { return GameConTroller::BatDauChay && !GameConTroller::DaCoKetQua; }

  // Control events for the coming tick.
  void BeforeTick() {
    ++k_;
    if (!GameConTroller::BatDauChay) {
      const int phase = k_ % 96;
      if (phase == 0) b_.game.PressControl(*throttle_);
      if (phase == 60) b_.game.ReleaseControl(*throttle_);
      if (GameConTroller::BatDauDem) {
        b_.game.ReleaseControl(*throttle_);
        b_.game.ReleaseControl(*clutch_);
      }
      return;
    }
    if (!shift_->activeSelf()) return;
    if (!shiftButton_->pressed())
      b_.game.PressControl(*shift_);
    else if (pc_->PhanTramTocDoHienTai >= 85)
      b_.game.ReleaseControl(*shift_);
  }
  // Runs unmeasured ticks until `ready`.
  void SkipUntil(const std::function<bool()>& ready) {
    while (!ready()) {
      BeforeTick();
      b_.game.Tick();
    }
  }

 private:
  Bench& b_;
  engine::GameObject *clutch_ = nullptr, *throttle_ = nullptr, *shift_ = nullptr;
  engine::Button* shiftButton_ = nullptr;
  PlayerController* pc_ = nullptr;
  int k_ = 0;
};

// Countdown: from the clutch press to the go lamp, throttle blipping.
void BM_RaceTickCountdown(benchmark::State& state) {
  Bench b;
  b.UseRace();
  RaceDriver d(b);
  d.Load();
  for (auto _ : state) {
    if (!d.InCountdown()) {
      state.PauseTiming();
      d.Load();
      state.ResumeTiming();
    }
    d.BeforeTick();
    b.Tick();
  }
  b.Report(state);
}
BENCHMARK(BM_RaceTickCountdown);

// Racing: from the launch to the first finish, shifting.
void BM_RaceTickRacing(benchmark::State& state) {
  Bench b;
  b.UseRace();
  RaceDriver d(b);
  auto restart = [&] {
    d.Load();
    d.SkipUntil([&] { return d.Racing(); });
  };
  restart();
  for (auto _ : state) {
    if (!d.Racing()) {
      state.PauseTiming();
      restart();
      state.ResumeTiming();
    }
    d.BeforeTick();
    b.Tick();
  }
  b.Report(state);
}
BENCHMARK(BM_RaceTickRacing);

// Loading the race scene and its first tick (what every headless race pays
// before its first frame step).
void BM_RaceSceneLoad(benchmark::State& state) {
  Bench b;
  b.UseRace();
  for (auto _ : state) {
    b.game.LoadScene("2k");
    b.game.Tick();
  }
}
BENCHMARK(BM_RaceSceneLoad)->Unit(benchmark::kMicrosecond);

// The menu left standing on one screen (`open` tapped from the main menu).
void MenuTick(benchmark::State& state, const char* open) {
  Bench b;
  b.game.RegisterScene("MenuGame", BuildMenuScene);
  b.game.RegisterScene("2k", [](engine::Scene&) {});
  PresetBenchRace(b.store);
  b.game.LoadScene("MenuGame");
  b.game.Tick();
  if (open) {
    b.game.PressControl(b.Obj(open));
    b.game.ReleaseControl(b.Obj(open));
    b.game.Tick();
  }
  b.game.Tick();  // the screen's first frame
  for (auto _ : state) b.Tick();
  b.Report(state);
}

struct MenuScreen {
  const char* name;
  const char* open;
};
constexpr MenuScreen kScreens[] = {{"main", nullptr},         {"garage", "btn_garage"},
                                   {"rider", "btn_rider"},    {"tuning", "btn_tuning"},
                                   {"race_setup", "btn_race"}, {"championship", "btn_championship"}};

[[maybe_unused]] const bool kMenuRegistered = [] {
  for (const MenuScreen& s : kScreens)
    benchmark::RegisterBenchmark((std::string("BM_MenuTick/") + s.name).c_str(), MenuTick, s.open);
  return true;
}();

}  // namespace
