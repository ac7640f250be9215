// A seeded player that presses, releases, taps and slides whatever control is
// on screen, lets the driver's bot ride the races it lands in, and a checker
// of what must hold after every frame whatever it does.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/driver.h"
#include "engine/game.h"
#include "engine/random.h"
#include "engine/settings_store.h"

namespace torture {

// Joins text: GCC 12 at -O3 misreads long chains of std::string + (-Wrestrict).
inline std::string Cat(std::initializer_list<std::string_view> parts) {
  std::string s;
  for (std::string_view p : parts) s += p;
  return s;
}

// Tests run long with DRAGBIKE_LONG=1 (./test --long).
bool LongRun();
// Appends one line to $DRAGBIKE_TORTURE_SUMMARY (./test prints the file at the
// end) and to stdout.
void Summary(const std::string& line);

class Monkey {
 public:
  Monkey(engine::Game& game, std::uint64_t seed);
  // Queues this tick's inputs; call right before game.Tick().
  void Before();
  long long actions() const { return actions_; }

 private:
  std::vector<engine::GameObject*> Controls() const;
  bool Chance(int oneIn) { return rng_.Range(0, oneIn - 1) == 0; }

  engine::Game& game_;
  engine::Random rng_;
  Bot bot_;
  std::vector<std::string> held_;  // pressed, not released yet (names: objects die with scenes)
  std::vector<std::string> taps_;  // pressed this tick, released next tick
  long long actions_ = 0;
};

// What every frame must show. Checked after each tick.
struct InvariantOptions {
  bool storedValuesLegal = true;  // the raw store holds only legal values (clean start)
};

class Invariants {
 public:
  Invariants(engine::Game& game, engine::SettingsStore& raw, InvariantOptions options = {});
  void AfterTick();
  bool ok() const { return failures_.empty(); }
  const std::vector<std::string>& failures() const { return failures_; }
  long long frames() const { return frames_; }
  int races() const { return races_; }
  int results() const { return results_; }
  int screenSwitches() const { return switches_; }

 private:
  void Fail(const std::string& what);
  void SceneStarted();
  void CheckMenu();
  void CheckRace();
  void CheckLabelsAndLooks();
  void CheckStore();

  engine::Game& game_;
  engine::SettingsStore& raw_;
  InvariantOptions options_;
  std::vector<std::string> failures_;
  long long frames_ = 0;
  int seenLoads_ = -1;
  int races_ = 0, results_ = 0, switches_ = 0;
  const engine::GameObject* shownScreen_ = nullptr;
  std::optional<std::string> result_;  // banner and labels once shown, this race
};

}  // namespace torture
