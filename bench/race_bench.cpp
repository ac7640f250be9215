// Cost of racing headless: ticks per second of a whole race of the real "2k"
// scene (with its presentation), and the cost of one speed step.
#include <benchmark/benchmark.h>

#include "bench_race.h"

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
#include "scenes/RaceScene.h"

namespace {

// One race from scene load to the result plus 1.5 s: clutch at once, go
// 0.2 s after the lamp, shifts at 85 % of the bar. Returns the ticks run.
long long OneRace(engine::Game& game) {
  game.LoadScene("2k");
  engine::Scene& scene = *game.scene();
  engine::GameObject* clutch = scene.Find("clutch");
  engine::GameObject* shift = scene.Find("shift");
  PlayerController* pc = scene.FindComponent<PlayerController>();
  long long ticks = 0;
  double goAt = -1, doneAt = -1;
  game.PressControl(*clutch);
  while (ticks < 120 * 120) {
    const double now = game.time().unscaledTime();
    if (GameConTroller::BatDauDem && goAt < 0) goAt = now;
    if (goAt >= 0 && clutch->activeSelf() && now >= goAt + 0.2) game.ReleaseControl(*clutch);
    if (GameConTroller::BatDauChay && shift->activeSelf()) {
      auto* b = shift->GetComponent<engine::Button>();
      if (!b->pressed())
        game.PressControl(*shift);
      else if (pc->PhanTramTocDoHienTai >= 85 && pc->PhanTramTocDoHienTai < 100)
        game.ReleaseControl(*shift);
    }
    if (GameConTroller::DaCoKetQua && doneAt < 0) doneAt = now;
    if (doneAt >= 0 && now >= doneAt + 1.5) break;
    game.Tick();
    ++ticks;
  }
  return ticks;
}

void BM_WholeRaceTicks(benchmark::State& state) {
  engine::MemorySettingsStore store;
  engine::CaptureLog log;
  engine::NoAdverts ads;
  engine::Game game(store, log, ads, 7);
  game.RegisterScene("2k", BuildRaceScene);
  PresetBenchRace(store);
  long long ticks = 0;
  for (auto _ : state) ticks += OneRace(game);
  state.SetItemsProcessed(ticks);
  state.counters["ticks_per_race"] =
      benchmark::Counter(static_cast<double>(ticks) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_WholeRaceTicks)->Unit(benchmark::kMillisecond);

void BM_SpeedStep(benchmark::State& state) {
  engine::MemorySettingsStore store;
  engine::CaptureLog log;
  engine::NoAdverts ads;
  engine::Game game(store, log, ads, 7);
  game.RegisterScene("2k", BuildRaceScene);
  PresetBenchRace(store);
  game.LoadScene("2k");
  game.Tick();
  PlayerController& pc = *game.scene()->FindComponent<PlayerController>();
  for (auto _ : state) {
    pc.TocDoHienTai = 0;  // keep it climbing through gear 1
    for (int i = 0; i < 16; ++i) pc.TangTocDo();
    benchmark::DoNotOptimize(pc.TocDoHienTai);
  }
  state.SetItemsProcessed(state.iterations() * 16);
}
BENCHMARK(BM_SpeedStep);

}  // namespace
