// Best play against an exhaustive search. The search below tries every way
// to hold the throttle once in the countdown (every tick it can go down,
// every tick it can come up, or held to the launch) and, from each launch,
// every tick-by-tick choice of shifting or not, keeping of the runs that
// reach one tick in one state (gear, speed, shift speed, progress, bonus,
// whether the control is ready) only the one furthest down the strip: the
// same future lies ahead of all of them, so the furthest is never behind.
// Nothing of best play's own pruning is used; a run is dropped only when
// even the highest speed its state allows could not beat best play's time.
#include <array>
#include <iomanip>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <unordered_map>
#include <vector>

#include <gtest/gtest.h>

#include "app/best_play.h"
#include "app/best_play_model.h"
#include "app/sim.h"
#include "engine/game.h"
#include "engine/std_compat.h"

namespace {

using best_play::LaunchState;
using best_play::Model;
using best_play::Run;
using best_play::Setup;

std::uint32_t Bits(float f) { return engine::BitCast<std::uint32_t>(f); }

struct StateKey {
  int gear;
  std::uint32_t v, shiftSpeed, progress, bonus;
  bool ready;
  bool operator==(const StateKey&) const = default;
};
struct StateHash {
  std::size_t operator()(const StateKey& k) const {
    std::uint64_t h = static_cast<std::uint64_t>(k.gear) * 0x9e3779b97f4a7c15ULL;
    for (std::uint32_t w : {k.v, k.shiftSpeed, k.progress, k.bonus, std::uint32_t{k.ready}})
      h = (h ^ w) * 0x100000001b3ULL;
    return static_cast<std::size_t>(h);
  }
};

class Exhaustive {
 public:
  Exhaustive(const Setup& s, BestGoal goal) : s_(s), m_(s), goal_(goal) {}

  // The quickest key of any run from any launch; `beat` is what it must not
  // lose to: runs that cannot come in at or under it are dropped.
  double Quickest(double beat) {
    beat_ = beat;
    best_ = INFINITY;
    std::unordered_map<std::uint64_t, bool> seen;  // launches already raced from their release
    const long long budget = s_.goTick + 12 - best_play::kFirstThrottleTick;
    for (int held = 0; held <= budget; ++held) {
      float xh = 0, ch = 0;
      for (int i = 0; i < held; ++i) best_play::Rev(s_, true, xh, ch);
      for (int eased = 0; held + eased <= budget; ++eased) {
        if (held == 0 && eased > 0) break;  // no throttle: the same launch
        float x = xh, c = ch;
        for (int i = 0; i < eased; ++i) best_play::Rev(s_, false, x, c);
        const LaunchState l = best_play::LaunchOf(s_, held, eased, x, c);
        const long long release = EarliestRelease(l);
        const std::uint64_t id = (std::uint64_t{Bits(l.t1)} << 32 | Bits(l.v0)) ^
                                 static_cast<std::uint64_t>(release) * 0x9e3779b97f4a7c15ULL;
        if (release < 0 || seen.count(id)) continue;
        seen[id] = true;
        Race(l, release);
        ++launches_;
      }
    }
    return best_;
  }

  long long launches() const { return launches_; }

 private:
  // The earliest release that is no false start: the run is the same
  // whenever it starts, and a later one only costs race time.
  long long EarliestRelease(const LaunchState& l) const {
    for (long long release = best_play::kFirstThrottleTick + l.held + l.eased;
         release < s_.goTick + 240; ++release) {
      Run probe = m_.Launch(l, release);
      while (!probe.touch && probe.tick < release + 240) m_.Tick(probe, false);
      if (probe.touch && m_.Legal(probe)) return release;
    }
    return -1;
  }

  void Race(const LaunchState& l, long long release) {
    std::unordered_map<StateKey, Run, StateHash> now, next;
    const Run start = m_.Launch(l, release);
    now.emplace(Key(start), start);
    while (!now.empty()) {
      next.clear();
      for (const auto& [key, r] : now) {
        if (r.stepped && Hopeless(r)) continue;  // speeds change at steps only
        Step(r, false, next);
        if (m_.CanShift(r)) Step(r, true, next);
      }
      now.swap(next);
    }
  }

  void Step(Run r, bool shift, std::unordered_map<StateKey, Run, StateHash>& into) {
    m_.Tick(r, shift);
    if (m_.Done(r, goal_)) {
      best_ = std::min(best_, m_.Key(r, goal_));
      return;
    }
    auto [it, fresh] = into.emplace(Key(r), r);
    if (!fresh && r.z > it->second.z) it->second = r;
  }

  StateKey Key(const Run& r) const {
    return {r.b.CapSoHienTai,       Bits(r.b.TocDoHienTai), Bits(r.b.TocDoDaSo),
            Bits(r.b.PhanTramTocDoHienTai), Bits(r.bonus), r.tick + 1 >= r.lastShift + 2};
  }

  // Even gaining at every step the most any gear it has left gains, up to
  // the highest top speed of those, with the most bonus its shifts left can
  // earn, it could not come in at or under `beat`.
  bool Hopeless(const Run& r) const {
    if (r.tick >= m_.LastTick()) return true;
    const int gear = r.b.CapSoHienTai, left = s_.topGear - gear;
    double top = r.b.TocDoHienTai, gain = 0;
    for (int g = gear; g <= s_.topGear; ++g) {
      const auto i = static_cast<std::size_t>(g);
      top = std::max(top, static_cast<double>(s_.bike.TocDoCaoNhatTaiCapSo[i]) +
                              s_.bike.GiaTocTaiCapSo[i]);
      gain = std::max(gain, static_cast<double>(s_.bike.GiaTocTaiCapSo[i]));
    }
    double bonus = r.bonus == 0 && left > 0 ? s_.bonusBase / 2.0 : r.bonus;
    for (int i = 0; i < left; ++i) bonus *= 2;
    const double target = goal_ == BestGoal::RaceTime
                              ? static_cast<double>(s_.finishLine) - s_.front
                              : s_.slipStart + s_.finishMark - s_.front;
    // A step's ticks at a time, the last of them tick by tick.
    double z = r.z, v = r.b.TocDoHienTai;
    long long at = r.tick;
    for (long long next = r.nextStep; at < m_.LastTick(); next += best_play::kStepTicks) {
      const double perTick = (v + bonus) * s_.dt * 1.0001 + 1e-4;
      if (z + static_cast<double>(next - at) * perTick < target - 1e-2) {
        z += static_cast<double>(next - at) * perTick;
        at = next;
        v = std::min(v + gain, top);
        continue;
      }
      while (z < target - 1e-2) z += perTick, ++at;
      break;
    }
    at = std::max(at, r.tick + 1);
    if (goal_ == BestGoal::RaceTime) return m_.RaceTime(at) > beat_;
    return r.start >= 0 && s_.clock[static_cast<std::size_t>(at - 1)] - r.start > beat_;
  }

  const Setup& s_;
  Model m_;
  BestGoal goal_;
  double beat_ = INFINITY, best_ = INFINITY;
  long long launches_ = 0;
};

struct Case {
  int cls, bike, distance, countdown;
};

// Two-Stroke 9 is the bike whose best run best play used to miss (a weaker
// launch that makes every shift PERFECT); Open 4 and Original 2 launch at
// once (charge rate 90), Open 1 builds its charge slowly.
constexpr Case kGrid[] = {
    {2, 8, 0, 11}, {2, 8, 0, 13}, {0, 3, 0, 9}, {1, 1, 0, 12}, {0, 0, 0, 10},
};

TEST(BestPlay, NoLaunchOrShiftOnTheTickGridBeatsIt) {
  for (const Case& c : kGrid) {
#if defined(__SANITIZE_ADDRESS__)
    // Under the sanitizers the search takes minutes: the bike of the old fault alone.
    if (&c != kGrid) continue;
#endif
    for (const BestGoal goal : {BestGoal::RaceTime, BestGoal::Et}) {
      BestPlayQuery q;
      q.playerClass = c.cls;
      q.playerBike = c.bike;
      q.distance = c.distance;
      q.countdown = c.countdown;
      q.goal = goal;
      const BestPlan plan = FindBestPlay(q);
      ASSERT_TRUE(plan.found) << c.cls << ":" << c.bike;
      EXPECT_EQ(plan.modelMisses, 0);
      best_play::Setup s;
      ASSERT_TRUE(best_play::ReadSetup(q, s));
      Exhaustive all(s, goal);
      const double planKey = goal == BestGoal::RaceTime ? plan.time : plan.et;
      const double best = all.Quickest(planKey);
      EXPECT_GT(all.launches(), 100);
      // Nothing quicker, and best play's run is among those it found. The
      // slip's clock sums ticks from the scene's start, so the same run let
      // go a tick earlier or later measures an ET some 1e-15 s apart.
      const double noise = goal == BestGoal::Et ? 1e-9 : 0;
      EXPECT_NEAR(best, planKey, noise) << std::setprecision(17) << best << " " << planKey << " " << c.cls << ":" << c.bike << " countdown " << c.countdown
                               << (goal == BestGoal::Et ? " ET" : " race time");
    }
  }
}

}  // namespace

// The runs the old best play missed: on Two-Stroke 9 a launch a little short
// of the strongest makes every shift PERFECT, and a rider who only reacts to
// the lamps (0.15 s) and shifts on PERFECT steps ran 3.750 s and 6.100 s,
// where best play gave 3.933 s and 6.800 s.
TEST(BestPlay, TwoStroke9ShiftsPerfectEveryTime) {
  for (const auto& [distance, rider] : {std::pair{0, 3.750f}, std::pair{1, 6.100f}}) {
    const BestPlan plan = FindBestPlay(2, 8, distance, 11);
    ASSERT_TRUE(plan.found);
    EXPECT_EQ(plan.modelMisses, 0);
    ASSERT_EQ(plan.judged.size(), 5u);
    for (const std::string& j : plan.judged) EXPECT_EQ(j, "PERFECT");
    EXPECT_LT(plan.time, rider - 0.15f) << distance;
  }
}

// The board's figure: what the search finds for the slip's ET, played in the
// race; another tuning is another bike; nothing for what the game has not got.
TEST(BestPlay, BestPossibleEtIsTheSlipsEtOfTheBestRun) {
  BestPlayQuery q;
  q.playerClass = 0;
  q.playerBike = 3;
  q.countdown = 12;
  q.goal = BestGoal::Et;
  const BestPlan plan = FindBestPlay(q);
  ASSERT_TRUE(plan.found);
  const std::optional<double> et = BestPossibleEt(0, 3, 0, {}, 12);
  ASSERT_TRUE(et);
  EXPECT_EQ(*et, plan.et);
  // Played back in the race scene, the plan's slip reads that ET.
  SimRace race;
  race.playerBike = 3;
  race.mode = 1;
  race.seed = plan.soloSeed;
  input_script::Player inputs(plan.Events());
  const SimRaceResult r = RunSimRace(race, [&](engine::Game& g) { inputs.Before(g); });
  EXPECT_EQ(r.playerEt, *et);
  EXPECT_FALSE(r.falseStart);
  // The race-time plan is no quicker over the slip's distance.
  EXPECT_GE(FindBestPlay(0, 3, 0, 12).et, *et - 1e-9);

  const std::optional<double> topSpeed = BestPossibleEt(0, 3, 0, {0}, 12);
  ASSERT_TRUE(topSpeed);
  EXPECT_NE(*topSpeed, *et);

  struct Bad {
    int cls, bike, distance;
    std::vector<float> tuning;
    int countdown;
  };
  const Bad bad[] = {{3, 0, 0, {}, 12}, {0, 20, 0, {}, 12}, {-1, 0, 0, {}, 12},
                     {0, 0, 2, {}, 12}, {0, 0, 0, {1.5f}, 12}, {0, 0, 0, {0, 0, 0, 0, 0, 0, 0}, 12},
                     {0, 0, 0, {NAN}, 12}, {0, 0, 0, {}, 40}};
  for (const Bad& b : bad)
    EXPECT_FALSE(BestPossibleEt(b.cls, b.bike, b.distance, b.tuning, b.countdown))
        << b.cls << ":" << b.bike << " distance " << b.distance << " countdown " << b.countdown;
}
