// Throughput of the balance simulator: whole races of the real "2k" scene, bot
// against the opponent, run as `dragbike sim` runs them (one thread). Target:
// at least 10,000 race-seconds per second per core, so that the whole
// 121,680-race matrix takes under a minute on two cores.
#include <benchmark/benchmark.h>

#include <vector>

#include "app/driver.h"
#include "app/sim.h"
#include "data/Pelnox.h"

namespace {

// A spread over the catalogue: every class against every class, both
// distances, every difficulty.
std::vector<SimRace> Spread() {
  std::vector<SimRace> races;
  std::uint64_t seed = 1;
  for (int pc = 0; pc < 3; ++pc)
    for (int oc = 0; oc < 3; ++oc)
      for (int d = 0; d < 4; ++d) {
        SimRace r;
        r.playerClass = pc;
        r.playerBike = (3 * pc + 5 * oc + d) % Pelnox::BikeCount(pc);
        r.opponentClass = oc;
        r.opponentBike = (7 * d + pc) % Pelnox::BikeCount(oc);
        r.difficulty = d;
        r.distance = (pc + oc + d) % 2;
        r.seed = seed++;
        races.push_back(r);
      }
  return races;
}

void BM_SimRaces(benchmark::State& state) {
  const std::vector<SimRace> races = Spread();
  double raceSeconds = 0;
  double count = 0;
  for (auto _ : state)
    for (const SimRace& race : races) {
      Bot bot(1, race.seed);
      const SimRaceResult r = RunSimRace(race, [&](engine::Game& g) { bot.Before(g); });
      benchmark::DoNotOptimize(r.playerTime);
      raceSeconds += r.gameSeconds;
      ++count;
    }
  state.counters["race_s_per_s"] = benchmark::Counter(raceSeconds, benchmark::Counter::kIsRate);
  state.counters["races_per_s"] = benchmark::Counter(count, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SimRaces)->Unit(benchmark::kMillisecond);

}  // namespace
