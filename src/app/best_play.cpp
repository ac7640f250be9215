#include "app/best_play.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <string_view>

#include "app/sim.h"
#include "engine/adverts.h"
#include "engine/game.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/physics.h"
#include "engine/scene.h"
#include "engine/settings_store.h"
#include "engine/trace.h"
#include "race/GameConTroller.h"
#include "race/PlayerController.h"
#include "race/SpeedStep.h"
#include "session/session.h"

#include "app/driver.h"

namespace {

constexpr long long kStepTicks = 12;    // a speed step every 0.1 s
constexpr long long kEarliest = -12;    // the earliest release tried, ticks before the go lamp
constexpr long long kLatest = 3;        // the latest, after it
constexpr std::size_t kFrontSample = 48;
constexpr int kVerifyMost = 6;

// ------------------------------------------------------------ the setup ----

// What the search needs of the race scene, read from a real load of it.
struct Setup {
  DragBike bike;  // after the gear tools
  float mucXocGa = 0, hesoTraGa = 0, hesoTraDelay = 0, bonusBase = 0;
  int topGear = 0;
  float dt = 0;            // scaled frame time of a tick
  float forwardZ = 1;      // the bike's forward axis, z
  float startZ = 0;        // the bike's position, z
  float front = 0;         // its collider's front edge, ahead of its position
  float startLine = 0;     // near edge of the start line's box
  float finishLine = 0;    // near edge of the finish line's box
  long long goTick = 0;    // tick in which the go lamp lights
  std::uint64_t seed = 0;  // a solo-run seed with this countdown
  std::vector<double> clock;  // game clock after each tick
};

// A solo-run seed whose countdown has `steps` steps.
std::uint64_t SoloSeedFor(int steps) {
  for (std::uint64_t seed = 1; seed < 10000; ++seed)
    if (CountdownOfSeed(seed, 1) == steps) return seed;
  return 0;
}

bool ReadSetup(int cls, int bikeIndex, int distance, int countdown, Setup& s) {
  s.seed = SoloSeedFor(countdown);
  if (!s.seed) return false;
  SimRace race;
  race.playerClass = cls;
  race.playerBike = bikeIndex;
  race.distance = distance;
  race.mode = 1;
  race.seed = s.seed;
  SimScene sim(race);
  engine::Game& game = sim.game();
  engine::Scene& scene = *game.scene();
  auto* pc = scene.FindComponent<PlayerController>();
  auto* gct = scene.FindComponent<GameConTroller>();
  engine::GameObject* clutch = scene.Find("clutch");
  engine::GameObject* startLine = scene.Find("Vach_XuatPhat");
  engine::GameObject* finishLine = scene.Find("Vach_Dich");
  if (!pc || !gct || !clutch || !startLine || !finishLine) return false;
  s.bike = pc->XeHienTai;
  s.mucXocGa = pc->MucXocGa;
  s.hesoTraGa = pc->HesoTraGa;
  s.hesoTraDelay = pc->HesoTraDelay;
  s.bonusBase = pc->LayTocdoaoTheoHe();
  s.topGear = pc->TopGear();
  s.forwardZ = pc->transform().forward().z;
  s.startZ = pc->transform().position().z;
  engine::Vec3 lo, hi;
  if (auto* box = pc->gameObject().GetComponent<engine::Collider>()) {
    box->WorldBox(lo, hi);
    s.front = hi.z - s.startZ;
  }
  if (auto* box = startLine->GetComponent<engine::Collider>()) {
    box->WorldBox(lo, hi);
    s.startLine = lo.z;
  }
  if (auto* box = finishLine->GetComponent<engine::Collider>()) {
    box->WorldBox(lo, hi);
    s.finishLine = lo.z;
  }
  s.clock.push_back(game.time().time());
  // Ticks count from 1; the clutch goes down before tick kClutchTick.
  session::Session steps(game);
  session::InputFunction press([&](engine::Game& g) {
    if (steps.ticks() + 1 == kClutchTick) g.PressControl(*clutch);
    return true;
  });
  session::ObserverFunction timing([&](engine::Game& g) {
    s.clock.push_back(g.time().time());
    s.dt = g.time().deltaTime();
    if (GameConTroller::BatDauDem) s.goTick = steps.ticks();
  });
  steps.AddInput(press);
  steps.AddObserver(timing);
  steps.RunWhile(
      [&](engine::Game&) { return steps.ticks() + 1 < 40000 && !GameConTroller::BatDauDem; });
  if (!s.goTick) return false;
  const double tick = s.clock[1] - s.clock[0];
  // The clock runs on at the same tick after the lamp.
  while (s.clock.size() < 40000) s.clock.push_back(s.clock.back() + tick);
  return true;
}

// ------------------------------------------------------------ the model ----

// The fields the race's SpeedStep works on, named as the bike controller names them.
struct ModelBike {
  int CapSoHienTai = 1;
  struct {
    std::array<float, 8> TocDoCaoNhatTaiCapSo{}, GiaTocTaiCapSo{};
  } XeHienTai;
  float TocDoHienTai = 0, GiaTocHienTai = 0, TocDoDaSo = 0;
  float KhoangCachTDCN = 0, KhoangCachTDHT = 0;
  float PhanTramTocDoHienTai = 0, PhanTramTocDoThat = 0;
};

struct Run {
  ModelBike b;
  float bonus = 0;  // TocDoAo
  float z = 0;
  long long tick = 0;       // last tick run
  long long nextStep = 0;   // tick of the next speed step
  long long lastShift = 0;  // tick of the last shift release (0: none yet)
  long long startTouch = 0, finish = 0;
  std::vector<long long> shifts;
};

class Model {
 public:
  explicit Model(const Setup& s) : s_(s) {}

  // The launch at tick `release` with the revs and charge the countdown left.
  Run Launch(float xoc, float charge, long long release) const {
    Run r;
    r.z = s_.startZ;
    for (std::size_t g = 0; g < 8 && g < s_.bike.TocDoCaoNhatTaiCapSo.size(); ++g) {
      r.b.XeHienTai.TocDoCaoNhatTaiCapSo[g] = s_.bike.TocDoCaoNhatTaiCapSo[g];
      r.b.XeHienTai.GiaTocTaiCapSo[g] = s_.bike.GiaTocTaiCapSo[g];
    }
    float& T1 = r.b.XeHienTai.TocDoCaoNhatTaiCapSo[1];
    const float t = std::clamp(xoc / 100, 0.0f, 1.0f);
    T1 = T1 - t * (T1 - T1 * s_.bike.MaxSpeedKhiXoc);
    if (charge > 1) charge = 1;
    r.b.TocDoHienTai = s_.bike.TocDoDeBa * charge;
    SpeedStep(r.b);  // the first step runs at the launch
    r.tick = release;
    r.nextStep = release + kStepTicks;
    r.lastShift = release;  // the shift control can be pressed from the next tick
    Move(r);
    Contacts(r);
    return r;
  }

  // Runs ticks up to and including `until` without shifting (or to the finish).
  void RunTo(Run& r, long long until) const {
    while (r.tick < until && !r.finish) {
      ++r.tick;
      Move(r);
      if (r.tick == r.nextStep) {
        SpeedStep(r.b);
        r.nextStep += kStepTicks;
      }
      Contacts(r);
    }
  }

  // One tick that begins with a shift.
  void ShiftTick(Run& r) const {
    ++r.tick;
    Shift(r);
    Move(r);
    if (r.tick == r.nextStep) {
      SpeedStep(r.b);
      r.nextStep += kStepTicks;
    }
    Contacts(r);
  }

  bool Legal(const Run& r) const { return r.startTouch >= s_.goTick; }
  float TimeOf(long long finish) const {
    const auto f = static_cast<std::size_t>(finish);
    const auto g = static_cast<std::size_t>(s_.goTick);
    if (f >= s_.clock.size()) return INFINITY;
    return static_cast<float>(s_.clock[f] - s_.clock[g]);  // as the race: from the exact go time
  }
  const Setup& setup() const { return s_; }

 private:
  void Move(Run& r) const { r.z = r.z + s_.forwardZ * ((r.b.TocDoHienTai + r.bonus) * s_.dt); }
  void Contacts(Run& r) const {
    const float edge = r.z + s_.front;
    if (!r.startTouch && edge >= s_.startLine) r.startTouch = r.tick;
    if (!r.finish && edge >= s_.finishLine) r.finish = r.tick;
  }
  // The bike controller's shift: judged on the last step's progress.
  void Shift(Run& r) const {
    r.lastShift = r.tick;
    r.shifts.push_back(r.tick);
    if (r.b.CapSoHienTai >= s_.topGear) return;
    const float p = r.b.PhanTramTocDoHienTai;
    if (p >= 85 && p < 100)
      r.bonus = r.bonus == 0 ? s_.bonusBase : r.bonus * 2;
    else if (p >= 100)
      r.bonus = 0;
    ++r.b.CapSoHienTai;
    r.b.TocDoDaSo = r.b.TocDoHienTai;
    r.b.PhanTramTocDoHienTai = 0;
  }

  const Setup& s_;
};

// The fastest finish found so far.
struct Best {
  long long finish = 0;
  float time = INFINITY;
  std::vector<long long> shifts;
  bool Better(long long f, float t) const { return !finish || f < finish || (f == finish && t < time); }
};

// Which steps of a gear to try shifting after, from the progress each step
// shows: every step in the PERFECT band, the last two early ones before it,
// and the first late one. Anything else is slower: an early shift sooner
// gives up gain for nothing, a later one gives up speed at the top.
std::vector<std::size_t> Candidates(const std::vector<float>& progress) {
  std::vector<std::size_t> pick;
  std::size_t firstLate = progress.size(), firstPerfect = progress.size();
  for (std::size_t i = 0; i < progress.size(); ++i) {
    const float p = progress[i];
    if (p >= 85 && p < 100) {
      pick.push_back(i);
      firstPerfect = std::min(firstPerfect, i);
    }
    if (p >= 100 && firstLate == progress.size()) firstLate = i;
  }
  const std::size_t earlyEnd = std::min(firstPerfect, firstLate);
  int early = 0;
  for (std::size_t i = earlyEnd; i-- > 0 && early < 2;) {
    if (progress[i] >= 50 && progress[i] < 85) {
      pick.push_back(i);
      ++early;
    }
  }
  if (firstLate < progress.size()) pick.push_back(firstLate);
  std::sort(pick.begin(), pick.end());
  return pick;
}

// Depth-first over the shift of each gear, from a run that has just entered
// a gear (or launched).
void Explore(const Model& m, const Run& from, Best& best) {
  if (best.finish && from.tick >= best.finish) return;
  // Ride the gear out, noting the state after every step (the launch's own
  // step included: a shift right after the launch is judged on it).
  std::vector<Run> afterStep;
  std::vector<float> progress;
  Run r = from;
  const bool canShift = r.b.CapSoHienTai < m.setup().topGear;
  if (canShift) {
    afterStep.push_back(r);
    progress.push_back(r.b.PhanTramTocDoHienTai);
  }
  while (!r.finish && r.tick < static_cast<long long>(m.setup().clock.size()) - 2) {
    const long long stepTick = r.nextStep;
    m.RunTo(r, stepTick);
    if (r.finish) break;
    if (canShift) {
      afterStep.push_back(r);
      progress.push_back(r.b.PhanTramTocDoHienTai);
      if (r.b.PhanTramTocDoHienTai >= 100) {
        // Held at the top from here: riding on is one more way to the line.
        m.RunTo(r, static_cast<long long>(m.setup().clock.size()) - 2);
        break;
      }
    }
    if (best.finish && r.tick >= best.finish) break;
  }
  if (r.finish && best.Better(r.finish, m.TimeOf(r.finish))) {
    best.finish = r.finish;
    best.time = m.TimeOf(r.finish);
    best.shifts = r.shifts;
  }
  if (!canShift) return;
  for (std::size_t i : Candidates(progress)) {
    Run s = afterStep[i];
    // The shift control goes up the tick after the last shift, down the next:
    // the earliest tick this step's progress can be judged on.
    const long long at = std::max(s.tick + 1, s.lastShift + 2);
    if (at > s.nextStep) continue;  // the next step would judge it instead
    m.RunTo(s, at - 1);
    if (s.finish) continue;
    m.ShiftTick(s);
    Explore(m, s, best);
  }
}

// ------------------------------------------------------ launch states -----

struct LaunchState {
  float xoc = 0, charge = 0;  // as the countdown leaves them
  float v0 = 0, t1 = 0;       // launch speed and gear 1's top speed they give
  int held = 0, eased = 0;    // throttle ticks down, then up before the release
};

// Every way to work the throttle in the `budget` ticks before the release,
// reduced to the trade-off front of launch speed against gear 1's top speed.
std::vector<LaunchState> LaunchFront(const Setup& s, int budget) {
  std::vector<LaunchState> all;
  const float M = s.mucXocGa, D = s.bike.DelayDeBa, dt = s.dt;
  float xh = 0, ch = 0;  // after `held` ticks down
  for (int held = 0; held <= budget; ++held) {
    if (held > 0) {
      xh = std::min(xh + M * dt, 100.0f);
      ch = std::min(ch + D * dt, 3.0f);
    }
    float x = xh, c = ch;
    for (int eased = 0; held + eased <= budget; ++eased) {
      if (eased > 0) {
        x = std::max(x - M * s.hesoTraGa * dt, 0.0f);
        c = std::max(c - D * s.hesoTraDelay * dt, 0.0f);
      }
      LaunchState l;
      l.xoc = x;
      l.charge = c;
      l.held = held;
      l.eased = eased;
      float T1 = s.bike.TocDoCaoNhatTaiCapSo[1];
      const float t = std::clamp(x / 100, 0.0f, 1.0f);
      l.t1 = T1 - t * (T1 - T1 * s.bike.MaxSpeedKhiXoc);
      l.v0 = s.bike.TocDoDeBa * std::min(c, 1.0f);
      all.push_back(l);
      // Nothing to ease off; or the revs are down and easing on only loses charge.
      if (held == 0 || x == 0) break;
    }
  }
  // Fastest launch first; among equals the least throttle work.
  std::sort(all.begin(), all.end(), [](const LaunchState& a, const LaunchState& b) {
    if (a.v0 != b.v0) return a.v0 > b.v0;
    if (a.t1 != b.t1) return a.t1 > b.t1;
    return a.held + a.eased < b.held + b.eased;
  });
  std::vector<LaunchState> front;
  for (const LaunchState& l : all)
    if (front.empty() || l.t1 > front.back().t1) front.push_back(l);
  if (front.size() <= kFrontSample) return front;
  std::vector<LaunchState> sample;
  for (std::size_t i = 0; i < kFrontSample; ++i)
    sample.push_back(front[i * (front.size() - 1) / (kFrontSample - 1)]);
  return sample;
}

struct Candidate {
  LaunchState launch;
  long long release = 0;
  Best best;
};

BestPlan ToPlan(const Setup& s, const Candidate& c, int cls, int bike, int distance, int countdown) {
  BestPlan p;
  p.playerClass = cls;
  p.playerBike = bike;
  p.distance = distance;
  p.countdown = countdown;
  p.goTick = s.goTick;
  p.soloSeed = s.seed;
  p.release = c.release;
  if (c.launch.held > 0) {
    p.throttleOn = c.release - c.launch.eased - c.launch.held;
    if (c.launch.eased > 0) p.throttleOff = c.release - c.launch.eased;
  }
  p.shifts = c.best.shifts;
  p.time = c.best.time;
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
  char head[512];
  std::snprintf(head, sizeof head,
                "# best play: class %d (%s) bike %d, %s, countdown of %d steps (go lamp in tick "
                "%lld); race time %.9g s\n"
                "# dragbike run --player %d:%d --distance %s --mode solo --seed %llu --inputs FILE\n"
                "# or any race whose seed draws this countdown\n",
                playerClass, kClass[std::clamp(playerClass, 0, 3)], playerBike,
                distance ? "402 m" : "201 m", countdown, goTick, static_cast<double>(time),
                playerClass, playerBike, distance ? "far" : "near",
                static_cast<unsigned long long>(soloSeed));
  std::string s = head;
  for (const auto& e : Events()) {
    char line[96];
    std::snprintf(line, sizeof line, "%.6f %s %s\n", e.time, input_script::VerbName(e.verb),
                  e.control.c_str());
    s += line;
  }
  return s;
}

BestPlan FindBestPlay(int cls, int bike, int distance, int countdown) {
  BestPlan none;
  none.playerClass = cls;
  none.playerBike = bike;
  none.distance = distance;
  none.countdown = countdown;
  Setup s;
  if (!ReadSetup(cls, bike, distance, countdown, s)) return none;
  const Model model(s);

  std::vector<Candidate> found;
  const int budget = static_cast<int>(s.goTick + kLatest - (kClutchTick + 1));
  for (const LaunchState& l : LaunchFront(s, budget)) {
    // The earliest legal release for this launch: the bike must not touch the
    // start line before the go lamp.
    for (long long rel = kEarliest; rel <= kLatest; ++rel) {
      const long long release = s.goTick + rel;
      if (release - l.eased - l.held < kClutchTick + 1) continue;  // no room in the countdown
      Run launched = model.Launch(l.xoc, l.charge, release);
      Run probe = launched;
      model.RunTo(probe, s.goTick + 1);
      if (probe.startTouch && !model.Legal(probe)) continue;
      Candidate c;
      c.launch = l;
      c.release = release;
      Explore(model, launched, c.best);
      if (c.best.finish) found.push_back(c);
      break;
    }
  }
  std::stable_sort(found.begin(), found.end(), [](const Candidate& a, const Candidate& b) {
    if (a.best.finish != b.best.finish) return a.best.finish < b.best.finish;
    return a.best.time < b.best.time;
  });

  // The real scene settles it: the model's best, and the next ones while the
  // game and the model disagree.
  BestPlan best = none;
  for (std::size_t i = 0; i < found.size() && static_cast<int>(i) < kVerifyMost; ++i) {
    BestPlan p = ToPlan(s, found[i], cls, bike, distance, countdown);
    const float predicted = p.time;
    SimRaceResult r = Play(s, p);
    ++best.candidatesPlayed;
    const bool legal = !r.falseStart && !std::isnan(r.playerTime);
    const bool agreed = legal && r.playerTime == predicted;
    if (!agreed) ++best.modelMisses;
    if (legal && (!best.found || r.playerTime < best.time)) {
      const int played = best.candidatesPlayed, misses = best.modelMisses;
      best = p;
      best.found = true;
      best.time = r.playerTime;
      best.trap = r.playerTrap;
      best.candidatesPlayed = played;
      best.modelMisses = misses;
    }
    if (agreed) break;
  }
  return best;
}
