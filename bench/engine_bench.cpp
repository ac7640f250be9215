// Cost of the engine's frame step with a race-sized scene.
#include <benchmark/benchmark.h>

#include "engine/adverts.h"
#include "engine/game.h"
#include "engine/log.h"
#include "engine/physics.h"
#include "engine/settings_store.h"

namespace {

struct Spinner : engine::Component {
  // Both fields live on each of the two bikes, so the bikes count and move independently.
  float speed = 40;
  int steps = 0;
  // Delay 0 and interval 0.1 put a repeating call on the scheduler, so its cost is part of the
  // measured tick.
  void Start() override { InvokeRepeating<&Spinner::Step>("Step", 0, 0.1f); }
  void Step() { ++steps; }
  void Update() override { transform().MoveForward(speed * time().deltaTime()); }
};

void BM_TickRaceSizedScene(benchmark::State& state) {
  engine::MemorySettingsStore store;
  engine::CaptureLog log;
  engine::NoAdverts ads;
  engine::Game game(store, log, ads);
  // The builder runs for LoadScene below, outside the timed loop. It makes 2 bikes, 2 lines and
  // 200 component-free objects: 204 in all.
  game.RegisterScene("bench", [](engine::Scene& s) {
    for (int i = 0; i < 2; ++i) {
      auto& bike = s.CreateObject("bike");
      bike.AddComponent<engine::Body>().kinematic = true;
      bike.AddComponent<engine::Collider>();
      bike.AddComponent<Spinner>();
    }
    for (const char* line : {"Vach_XuatPhat", "Vach_Dich"})
      s.CreateObject(line).AddComponent<engine::Collider>().size = {20, 2, 0.1f};
    for (int i = 0; i < 200; ++i) s.CreateObject("scenery");
  });
  game.LoadScene("bench");
  for (auto _ : state) game.Tick();
  // One iteration is one tick, so items per second reads as ticks per second.
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TickRaceSizedScene);

}  // namespace

BENCHMARK_MAIN();
