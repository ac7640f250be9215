// Cost of the engine sound: a whole race with both bikes (countdown with
// blips, launch, every gear, finish, slow motion) is recorded once as the
// blocks the game thread hands over, tick by tick; the benchmark renders them
// at 48 kHz. `realtime_x` is seconds of sound per second of one core (the
// real-time factor; the target is 300 or more):
//   build/test/dragbike_bench --benchmark_filter=Synth
#include <benchmark/benchmark.h>

#include <vector>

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
#include "sound/bridge.h"
#include "sound/synth.h"

namespace {

constexpr int kRate = 48000;

struct Recording {
  std::vector<sound::AudioBlock> blocks;  // one per tick
  std::vector<int> frames;                // samples each tick renders
  double seconds = 0;
};

// Open bike 19 against a TwoStroke: the player revs through the countdown,
// launches 0.2 s after the go lamp and shifts at 90 % of the bar; the race runs
// on 2 s past the finish.
Recording RecordRace() {
  engine::MemorySettingsStore store;
  engine::CaptureLog log;
  engine::NoAdverts ads;
  engine::Game game(store, log, ads, 3);
  game.RegisterScene("2k", BuildRaceScene);
  store.SetInt(Keys::HePlayer, 0);
  store.SetInt(Keys::XeDangChon0, 19);
  Pelnox::SetDragBikeOfClass(store, 0, 1, 19);
  store.SetInt(Keys::HeAI, 2);
  store.SetInt(Keys::XeDangChonAI2, 3);
  Pelnox::SetDragBikeOfClass(store, 2, 0, 3);
  store.SetInt(Keys::RaceLevel, 2);
  for (int g = 1; g <= 6; ++g) store.SetFloat(Keys::DragToolOf(g), 0.5f);
  game.LoadScene("2k");
  engine::Scene& scene = *game.scene();
  engine::GameObject* clutch = scene.Find("clutch");
  engine::GameObject* throttle = scene.Find("throttle");
  engine::GameObject* shift = scene.Find("shift");
  PlayerController* pc = scene.FindComponent<PlayerController>();
  sound::AudioBridge bridge;
  Recording r;
  r.blocks.reserve(4000);
  long long rendered = 0;
  double goAt = -1, doneAt = -1;
  game.PressControl(*clutch);
  for (int tick = 0; tick < 120 * 60; ++tick) {
    const double now = game.time().unscaledTime();
    if (tick == 12) game.PressControl(*throttle);
    if (tick % 90 == 45 && throttle->activeInHierarchy() && goAt < 0) game.ReleaseControl(*throttle);
    if (tick % 90 == 60 && throttle->activeInHierarchy() && goAt < 0) game.PressControl(*throttle);
    if (GameConTroller::BatDauDem && goAt < 0) {
      goAt = now;
      game.ReleaseControl(*throttle);
    }
    if (goAt >= 0 && clutch->activeSelf() && now >= goAt + 0.2) game.ReleaseControl(*clutch);
    if (GameConTroller::BatDauChay && shift->activeSelf()) {
      auto* b = shift->GetComponent<engine::Button>();
      if (!b->pressed())
        game.PressControl(*shift);
      else if (pc->PhanTramTocDoHienTai >= 90)
        game.ReleaseControl(*shift);
    }
    if (GameConTroller::DaCoKetQua && doneAt < 0) doneAt = now;
    if (doneAt >= 0 && now >= doneAt + 2) break;
    game.Tick();
    r.blocks.emplace_back();
    bridge.Collect(game, r.blocks.back());
    const long long target = static_cast<long long>(game.time().unscaledTime() * kRate + 0.5);
    r.frames.push_back(static_cast<int>(target - rendered));
    rendered = target;
  }
  r.seconds = static_cast<double>(rendered) / kRate;
  return r;
}

void BM_SynthWholeRaceBothBikes(benchmark::State& state) {
  const Recording race = RecordRace();
  std::vector<float> out(2 * kRate / 10);
  for (auto _ : state) {
    sound::Synth synth(kRate);
    for (size_t i = 0; i < race.blocks.size(); ++i) {
      synth.Apply(race.blocks[i]);
      synth.Render(out.data(), race.frames[i]);
    }
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["race_s"] = race.seconds;
  state.counters["realtime_x"] = benchmark::Counter(
      race.seconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SynthWholeRaceBothBikes)->Unit(benchmark::kMillisecond);

}  // namespace
