// The balance simulator behind `dragbike sim`: races bike against bike
// headless, in process, one race per thread at a time over several threads,
// and sums the races up per matchup. A race here is the race `dragbike run`
// runs with the same options; only what happens after the result differs (see
// RunSimRace).
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Game;
class TraceSink;
}  // namespace engine

// One race to run.
struct SimRace {
  int playerClass = 0, playerBike = 0;
  int opponentClass = 0, opponentBike = 0;
  int difficulty = 0;  // "RaceLevel"
  int distance = 0;    // "DuongChay": 0 near, 1 far
  int mode = 0;        // "SingleMode": 0 a race, 1 a solo run (ends when the player is in)
  std::uint64_t seed = 1;
  std::vector<float> tuning;  // the player's gear tools as --tuning takes them; empty: 0.5 each
};

struct SimRaceResult {
  int countdown = 0;         // countdown steps drawn at the clutch press (8..13); 0: none
  bool decided = false;      // a bike reached the line
  bool playerWon = false;    // the player's win banner (first to the line, no false start)
  bool falseStart = false;
  float playerTime = NAN;    // race clock at the finish line, as the result shows it
  float aiTime = NAN;
  float playerTrap = NAN;    // speed at the finish line (the player's with its shift bonus)
  double playerEt = NAN;     // the time slip's elapsed time of the distance
  float aiTrap = NAN;
  long long ticks = 0;
  double gameSeconds = 0;    // race-seconds simulated
};

// A race scene loaded the way `dragbike run` loads it for these options: a
// fresh store preset like the menus leave it, the game seeded with the race's
// seed, no log lines, no adverts.
class SimScene {
 public:
  explicit SimScene(const SimRace& race, engine::TraceSink* trace = nullptr);
  ~SimScene();
  engine::Game& game();

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

// Control input of one race: called right before every tick.
using SimRider = std::function<void(engine::Game&)>;

// Runs one race of the real "2k" scene from its load until both bikes have
// crossed the finish line (or `limitSeconds` of game time). Until the result
// it is exactly `dragbike run` with the same options; after the result the
// slow motion is held off, so the second bike runs to the line in full ticks
// and gets a time even when it is far behind.
SimRaceResult RunSimRace(const SimRace& race, const SimRider& rider, double limitSeconds = 120,
                         engine::TraceSink* trace = nullptr);

// The countdown a seed draws when the clutch goes down in the second tick:
// the same in every race of that seed and mode, whatever the bikes.
int CountdownOfSeed(std::uint64_t seed, int mode = 0);

struct Stat {
  int n = 0;
  double mean = NAN, sd = NAN;  // sd: sample spread, NAN below two values
  double min = NAN, max = NAN;
};
Stat Summarise(const std::vector<double>& values);

// Runs `count` jobs over `jobs` threads; `fn(i)` must only touch slot i of
// whatever it fills. Shows a progress bar on `progress` (null: none):
// races done, rate, time left.
struct ProgressCounters;
void ParallelRaces(std::size_t count, int jobs, const std::function<void(std::size_t)>& fn,
                   std::FILE* progress, const char* what);
// Adds simulated game seconds to the running rate shown by ParallelRaces.
void CountRaceSeconds(double seconds);

int DefaultJobs();
