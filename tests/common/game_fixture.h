// Shared headless game for tests: in-memory store, captured log, no adverts,
// fixed tick. Build a scene with a lambda, then step ticks or seconds.
#pragma once

#include <functional>
#include <string>

#include "engine/adverts.h"
#include "engine/game.h"
#include "engine/log.h"
#include "engine/settings_store.h"

namespace testing_support {

class HeadlessGame {
 public:
  explicit HeadlessGame(std::uint64_t seed = 1) : game(store, log, adverts, seed) {}

  // Registers `build` under `name` and loads it at once.
  engine::Scene& Load(const std::string& name, std::function<void(engine::Scene&)> build) {
    game.RegisterScene(name, std::move(build));
    game.LoadScene(name);
    return *game.scene();
  }
  void Ticks(int n) {
    for (int i = 0; i < n; ++i) game.Tick();
  }
  // Steps until at least `seconds` of unscaled time have passed.
  void Seconds(double seconds) {
    double end = game.time().unscaledTime() + seconds - 1e-9;
    while (game.time().unscaledTime() < end) game.Tick();
  }
  double Now() const { return const_cast<engine::Game&>(game).time().time(); }
  engine::Scene& scene() const { return *game.scene(); }

  engine::MemorySettingsStore store;
  engine::CaptureLog log;
  engine::NoAdverts adverts;
  engine::Game game;
};

}  // namespace testing_support
