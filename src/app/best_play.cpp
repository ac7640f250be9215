#include "app/best_play.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "app/best_play_model.h"
#include "app/sim.h"
#include "race/SpeedStep.h"
#include "data/Pelnox.h"
#include "engine/game.h"
#include "engine/trace.h"

namespace {

using best_play::kFirstThrottleTick;
using best_play::kStepTicks;
using best_play::LaunchState;
using best_play::Model;
using best_play::Run;
using best_play::Setup;

constexpr int kVerifyMost = 6;

// Every distinct launch the throttle can set up: held for some ticks, then up
// for some before the release. A launch is its gear-1 top speed and launch
// speed; of the ways to one, the one with the least throttle work is kept.
std::vector<LaunchState> Launches(const Setup& s) {
  std::vector<LaunchState> all;
  float xh = 0, ch = 0;  // after `held` ticks down
  for (int held = 0; held < 4000; ++held) {
    if (held > 0) best_play::Rev(s, true, xh, ch);
    float x = xh, c = ch;
    for (int eased = 0; eased < 4000; ++eased) {
      if (eased > 0) best_play::Rev(s, false, x, c);
      all.push_back(best_play::LaunchOf(s, held, eased, x, c));
      // Nothing to ease off, or nothing left to lose.
      if (held == 0 || (x == 0 && c == 0)) break;
    }
    if (xh == 100 && ch == 3) break;  // holding on changes nothing
  }
  std::sort(all.begin(), all.end(), [](const LaunchState& a, const LaunchState& b) {
    if (a.v0 != b.v0) return a.v0 > b.v0;
    if (a.t1 != b.t1) return a.t1 > b.t1;
    if (a.held + a.eased != b.held + b.eased) return a.held + a.eased < b.held + b.eased;
    return a.held < b.held;
  });
  all.erase(std::unique(all.begin(), all.end(),
                        [](const LaunchState& a, const LaunchState& b) {
                          return a.v0 == b.v0 && a.t1 == b.t1;
                        }),
            all.end());
  return all;
}

struct Found {
  LaunchState launch;
  long long release = 0;
  std::vector<long long> shifts;
  double key = INFINITY;
  float time = INFINITY;  // the model's race time and slip ET
  double et = INFINITY;
};

// Depth first over the shifts, from every launch, keeping the quickest run.
// A shift is judged on the progress of the last speed step, so the ticks
// between two steps are one choice, taken at its best tick: the earliest,
// except a late shift that wipes a bonus, which goes as late as it still
// counts on that step. A branch is left as soon as even a bike that gained
// the most any gear left gains at every step and earned a PERFECT at every
// step could not beat the quickest run found.
class Search {
 public:
  Search(const Model& m, BestGoal goal) : m_(m), s_(m.setup()), goal_(goal) {
    const int top = s_.topGear;
    for (int g = top; g >= 1; --g) {
      const auto i = static_cast<std::size_t>(g);
      const float a = s_.bike.GiaTocTaiCapSo[i], t = s_.bike.TocDoCaoNhatTaiCapSo[i];
      gain_[i] = a;
      top_[i] = t;
      topLeft_[i] = std::max(g < top ? topLeft_[i + 1] : 0.0, static_cast<double>(t) + a);
    }
    const double zMax = std::max({static_cast<double>(std::fabs(s_.startZ)),
                                  static_cast<double>(std::fabs(s_.finishLine)),
                                  std::fabs(s_.slipStart) + std::fabs(s_.finishMark)}) +
                        16;
    slack_ = std::ldexp(1.0, std::ilogb(zMax) - 22);  // above half a float ulp at that size
  }

  void From(const LaunchState& l, long long release) {
    Run r = m_.Launch(l, release);
    if (!m_.Legal(r) && r.touch) return;
    launch_ = l;
    release_ = release;
    if (!CouldBeat(r)) return;
    Explore(r);
  }

  const std::vector<Found>& found() const { return found_; }  // best last
  long long explored() const { return explored_; }

 private:
  double Best() const { return found_.empty() ? INFINITY : found_.back().key; }

  void Offer(const Run& r) {
    if (!m_.Legal(r)) return;
    const double key = m_.Key(r, goal_);
    if (!(key < Best())) return;
    Found f;
    f.launch = launch_;
    f.release = release_;
    f.shifts = path_;
    f.key = key;
    f.time = m_.RaceTime(r.finish);
    // The slip's mark can lie a tick or two past the line's box.
    Run on = r;
    while (on.end < 0 && on.tick < std::min(r.tick + 240, m_.LastTick())) m_.Tick(on, false);
    f.et = on.end >= 0 && on.start >= 0 ? m_.Et(on) : INFINITY;
    found_.push_back(f);
  }

  // The least the key can be from `r` on (see the class comment). A PERFECT
  // needs the gear's progress at 85 %: in this gear the steps to it are
  // counted exactly; a later gear entered at speed S needs 1 + 0.85 (T - S) / A
  // steps at least (its first step reads none), S at most the bound's speed.
  double LeastKey(const Run& r) const {
    const auto g = static_cast<std::size_t>(r.b.CapSoHienTai);
    double v = r.b.TocDoHienTai, bonus = r.bonus;
    const double cap = std::max(v, topLeft_[g]);
    int perfects = s_.topGear - r.b.CapSoHienTai;
    auto earn = [&] {
      --perfects;
      bonus = bonus == 0 ? s_.bonusBase : bonus * 2;
    };
    // This gear's own PERFECT, in steps from now (0: a shift in the next tick).
    long long here = -1;
    if (perfects > 0) {
      best_play::ModelBike b = r.b;
      for (long long n = 0; n < 400; ++n) {
        if (n > 0) SpeedStep(b);
        const float p = b.PhanTramTocDoHienTai;
        if (p >= 85 && p < 100) {
          here = n;
          break;
        }
        if (p >= 100 || (n > 0 && b.TocDoHienTai >= b.XeHienTai.TocDoCaoNhatTaiCapSo[g])) break;
      }
    }
    if (here == 0) earn();
    long long last = 0;  // step of the last PERFECT counted, or of a shift now
    bool any = here == 0;
    const double dt = s_.dt * (1 + 1e-6);
    const double target = (goal_ == BestGoal::RaceTime
                               ? static_cast<double>(s_.finishLine) - s_.front
                               : s_.slipStart + s_.finishMark - s_.front) -
                           4 * slack_;
    double z = r.z;
    // A step's worth of ticks at a time: the speed holds between steps.
    long long n = 0;
    for (long long t = r.tick + 1, next = r.nextStep; t <= m_.LastTick(); next += kStepTicks) {
      const double inc = s_.forwardZ * (v + bonus) * dt + slack_;
      const long long ticks = next - t + 1;
      if (z + static_cast<double>(ticks) * inc >= target) {
        const double k = std::floor((target - z) / inc);
        const long long at = t + std::max(0LL, static_cast<long long>(k) - 1);
        if (goal_ == BestGoal::RaceTime) return m_.RaceTime(at);
        if (r.start < 0) return 0;
        return s_.clock[static_cast<std::size_t>(at - 1)] - r.start;
      }
      z += static_cast<double>(ticks) * inc;
      t = next + 1;
      v = std::min(v + GainAt(g, v), cap);
      ++n;
      if (perfects > 0 && ((!any && n == here) || n - last >= StepsToPerfect(g + 1, v))) {
        earn();
        last = n;
        any = true;
      }
    }
    return INFINITY;
  }

  // The fewest steps after a shift into a gear above `from` entered at a
  // speed of at most `v` before a PERFECT can be judged.
  long long StepsToPerfect(std::size_t from, double v) const {
    long long fewest = 1LL << 40;
    for (auto i = from; i < static_cast<std::size_t>(s_.topGear); ++i) {
      if (!(gain_[i] > 0)) continue;
      const double need = v >= top_[i] ? 0 : 0.85 * (top_[i] - v) / gain_[i];
      fewest = std::min(fewest, std::max(2LL, 1 + static_cast<long long>(std::ceil(need - 1e-3))));
    }
    return fewest;
  }

  // The most a step can add at speed `v` in any gear from `g` up: the gear
  // steps speed up only below its top speed.
  double GainAt(std::size_t g, double v) const {
    double most = 0;
    for (auto i = g; i <= static_cast<std::size_t>(s_.topGear); ++i)
      if (v < top_[i]) most = std::max(most, gain_[i]);
    return most;
  }

  bool CouldBeat(const Run& r) const { return LeastKey(r) < Best(); }

  // Not past what the quickest run so far took, by the clock alone.
  bool InTime(const Run& r) const {
    if (r.tick >= m_.LastTick()) return false;
    if (goal_ == BestGoal::RaceTime) return m_.RaceTime(r.tick + 1) < Best();
    return r.start < 0 || s_.clock[static_cast<std::size_t>(r.tick)] - r.start < Best();
  }

  void Explore(const Run& node) {
    ++explored_;
    const bool canShift = node.b.CapSoHienTai < s_.topGear;
    // Ride the gear out, keeping the state after every speed step: a shift
    // in the ticks after it is judged on it.
    std::vector<Run> steps;
    Run r = node;
    if (canShift) steps.push_back(r);
    while (!m_.Done(r, goal_) && InTime(r)) {
      m_.Tick(r, false);
      if (canShift && r.stepped) steps.push_back(r);
    }
    if (m_.Done(r, goal_)) Offer(r);
    if (!canShift) return;
    // Whatever follows a step, riding on or shifting later, is bounded by the
    // bound of the state after it: a step found hopeless ends the choices
    // there. Halving finds one such step in a few bounds.
    std::size_t lo = 0, hi = steps.size();  // steps before lo are not known hopeless
    while (lo < hi) {
      const std::size_t mid = lo + (hi - lo) / 2;
      if (CouldBeat(steps[mid]))
        lo = mid + 1;
      else
        hi = mid;
    }
    steps.resize(hi);
    // The promising shifts first, so that the bound bites early.
    auto rank = [](const Run& w) {
      const float p = w.b.PhanTramTocDoHienTai;
      return p >= 85 && p < 100 ? 0 : p < 85 ? 1 : 2;
    };
    std::stable_sort(steps.begin(), steps.end(),
                     [&](const Run& a, const Run& b) { return rank(a) < rank(b); });
    for (const Run& w : steps) {
      const long long lo = std::max(w.tick + 1, w.lastShift + 2), hi = w.nextStep;
      if (lo > hi) continue;
      const bool wipes = w.b.PhanTramTocDoHienTai >= 100 && w.bonus != 0;
      const long long at = wipes ? hi : lo;
      Run c = w;
      while (c.tick < at - 1 && !m_.Done(c, goal_)) m_.Tick(c, false);
      if (m_.Done(c, goal_)) continue;  // riding on got there first
      m_.Tick(c, true);
      if (!CouldBeat(c)) continue;
      path_.push_back(at);
      Explore(c);
      path_.pop_back();
    }
  }

  const Model& m_;
  const Setup& s_;
  BestGoal goal_;
  std::array<double, 9> gain_{}, top_{}, topLeft_{};
  double slack_ = 0;
  LaunchState launch_;
  long long release_ = 0;
  std::vector<long long> path_;
  std::vector<Found> found_;
  long long explored_ = 0;
};

BestPlan ToPlan(const Setup& s, const BestPlayQuery& q, const Found& f) {
  BestPlan p;
  p.playerClass = q.playerClass;
  p.playerBike = q.playerBike;
  p.distance = q.distance;
  p.tuning = q.tuning;
  p.goal = q.goal;
  p.countdown = q.countdown;
  p.goTick = s.goTick;
  p.soloSeed = s.seed;
  p.release = f.release;
  if (f.launch.held > 0) {
    p.throttleOn = f.release - f.launch.eased - f.launch.held;
    if (f.launch.eased > 0) p.throttleOff = f.release - f.launch.eased;
  }
  p.shifts = f.shifts;
  p.time = f.time;
  p.et = f.et;
  return p;
}

// Collects the player's shift judgements from a real run.
class ShiftSink : public engine::TraceSink {
 public:
  void Emit(std::string_view event, std::initializer_list<engine::TraceField> fields,
            std::string_view) override {
    if (event != "shift") return;
    std::string_view bike, result;
    for (const auto& f : fields) {
      if (std::string_view(f.key) == "bike") bike = f.s;
      if (std::string_view(f.key) == "result" && f.kind == engine::TraceField::Kind::Str)
        result = f.s;
    }
    if (bike == "player") judged.emplace_back(result);
  }
  std::vector<std::string> judged;
};

// Plays the plan in the real scene (a solo run with the same countdown).
SimRaceResult Play(const Setup& s, BestPlan& plan) {
  SimRace race;
  race.playerClass = plan.playerClass;
  race.playerBike = plan.playerBike;
  race.distance = plan.distance;
  race.tuning = plan.tuning;
  race.mode = 1;
  race.seed = s.seed;
  input_script::Player inputs(plan.Events());
  ShiftSink sink;
  SimRaceResult r = RunSimRace(race, [&](engine::Game& g) { inputs.Before(g); }, 120, &sink);
  plan.judged = sink.judged;
  return r;
}

}  // namespace

std::vector<input_script::Event> BestPlan::Events() const {
  std::vector<input_script::Event> ev;
  auto at = [&](long long tick, input_script::Verb verb, const char* control) {
    input_script::Event e;
    e.time = (static_cast<double>(tick) - 0.5) / 120.0;  // inside its tick
    e.verb = verb;
    e.control = control;
    e.line = static_cast<int>(ev.size()) + 1;
    ev.push_back(e);
  };
  using V = input_script::Verb;
  at(kClutchTick, V::Press, "clutch");
  if (throttleOn > 0) at(throttleOn, V::Press, "throttle");
  if (throttleOff > 0) at(throttleOff, V::Release, "throttle");
  at(release, V::Release, "clutch");
  at(release + 1, V::Press, "shift");
  for (long long t : shifts) {
    at(t, V::Release, "shift");
    at(t + 1, V::Press, "shift");
  }
  std::stable_sort(ev.begin(), ev.end(), [](const input_script::Event& a,
                                            const input_script::Event& b) {
    return a.time < b.time;
  });
  return ev;
}

std::string BestPlan::Script() const {
  static const char* const kClass[] = {"Open", "Ogirinal", "TwoStroke", "TwoValve"};
  std::string tools;
  for (float v : tuning) {
    char one[48];
    std::snprintf(one, sizeof one, "%s%.9g", tools.empty() ? " --tuning " : ",",
                  static_cast<double>(v));
    tools += one;
  }
  char head[768];
  std::snprintf(head, sizeof head,
                "# best play: class %d (%s) bike %d, %s, countdown of %d steps (go lamp in tick "
                "%lld); race time %.9g s; slip ET %.9g s\n"
                "# dragbike run --player %d:%d --distance %s --mode solo --seed %llu%s --inputs "
                "FILE\n"
                "# or any race whose seed draws this countdown\n",
                playerClass, kClass[std::clamp(playerClass, 0, 3)], playerBike,
                distance ? "402 m" : "201 m", countdown, goTick, static_cast<double>(time), et,
                playerClass, playerBike, distance ? "far" : "near",
                static_cast<unsigned long long>(soloSeed), tools.c_str());
  std::string s = head;
  for (const auto& e : Events()) {
    char line[96];
    std::snprintf(line, sizeof line, "%.6f %s %s\n", e.time, input_script::VerbName(e.verb),
                  e.control.c_str());
    s += line;
  }
  return s;
}

BestPlan FindBestPlay(const BestPlayQuery& q) {
  BestPlan none;
  none.playerClass = q.playerClass;
  none.playerBike = q.playerBike;
  none.distance = q.distance;
  none.tuning = q.tuning;
  none.goal = q.goal;
  none.countdown = q.countdown;
  Setup s;
  if (!best_play::ReadSetup(q, s)) return none;
  const Model model(s);
  Search search(model, q.goal);
  const std::vector<LaunchState> launches = Launches(s);
  std::vector<long long> release(launches.size(), -1);
  for (std::size_t i = 0; i < launches.size(); ++i) {
    // The earliest release that touches the start line no sooner than the
    // go lamp: the run itself is the same whenever it starts.
    const LaunchState& l = launches[i];
    const long long ready = kFirstThrottleTick + l.held + l.eased;
    Run probe = model.Launch(l, s.goTick);
    while (!probe.touch && probe.tick < s.goTick + 240) model.Tick(probe, false);
    if (probe.touch) release[i] = std::max(ready, s.goTick - (probe.touch - s.goTick));
  }
  for (std::size_t i = 0; i < launches.size(); ++i)
    if (release[i] >= 0) search.From(launches[i], release[i]);
  none.launches = static_cast<long long>(launches.size());
  none.explored = search.explored();

  // The real scene settles it: the model's best, and the runners-up while
  // the game and the model disagree.
  const std::vector<Found>& found = search.found();
  BestPlan best = none;
  for (std::size_t i = found.size(); i-- > 0 && best.candidatesPlayed < kVerifyMost;) {
    BestPlan p = ToPlan(s, q, found[i]);
    const float predictedTime = p.time;
    const double predictedEt = p.et;
    SimRaceResult r = Play(s, p);
    ++best.candidatesPlayed;
    const bool legal = !r.falseStart && !std::isnan(r.playerTime) && !std::isnan(r.playerEt);
    const bool agreed = legal && r.playerTime == predictedTime && r.playerEt == predictedEt;
    if (!agreed) ++best.modelMisses;
    const double key = q.goal == BestGoal::RaceTime ? r.playerTime : r.playerEt;
    const double bestKey = q.goal == BestGoal::RaceTime ? best.time : best.et;
    if (legal && (!best.found || key < bestKey)) {
      const int played = best.candidatesPlayed, misses = best.modelMisses;
      best = p;
      best.found = true;
      best.time = r.playerTime;
      best.et = r.playerEt;
      best.trap = r.playerTrap;
      best.candidatesPlayed = played;
      best.modelMisses = misses;
      best.launches = none.launches;
      best.explored = none.explored;
    }
    if (agreed) break;
  }
  return best;
}

BestPlan FindBestPlay(int cls, int bike, int distance, int countdown) {
  BestPlayQuery q;
  q.playerClass = cls;
  q.playerBike = bike;
  q.distance = distance;
  q.countdown = countdown;
  return FindBestPlay(q);
}

std::optional<double> BestPossibleEt(int cls, int bike, int distance,
                                     const std::vector<float>& tuning, int countdown) {
  if (cls < 0 || cls > 2 || bike < 0 || bike >= Pelnox::BikeCount(cls)) return std::nullopt;
  if (distance != 0 && distance != 1) return std::nullopt;
  if (countdown < kFewestCountdownSteps || countdown > kMostCountdownSteps) return std::nullopt;
  if (tuning.size() > 6) return std::nullopt;
  for (float v : tuning)
    if (!(v >= 0 && v <= 1)) return std::nullopt;
  BestPlayQuery q;
  q.playerClass = cls;
  q.playerBike = bike;
  q.distance = distance;
  q.tuning = tuning;
  q.countdown = countdown;
  q.goal = BestGoal::Et;
  const BestPlan p = FindBestPlay(q);
  if (!p.found) return std::nullopt;
  return p.et;
}
