/*
 * Reads a solo race's numbers out of a loaded scene, then runs the player's bike from them without
 * the scene. ReadSetup must fill a Setup first, as Model keeps only a reference to it and the
 * Setup has to outlive the Model. Rev and LaunchOf turn throttle ticks into a LaunchState,
 * Model::Launch makes a Run of it and runs the release tick, and Model::Tick carries that Run on
 * one tick at a time. Times come last, when tick numbers are looked up in the Setup's clock.
 */
#include "app/best_play_model.h"

#include <algorithm>
#include <cmath>

#include "app/sim.h"
#include "engine/game.h"
#include "engine/game_object.h"
#include "engine/physics.h"
#include "engine/scene.h"
#include "race/GameConTroller.h"
#include "race/PlayerController.h"
#include "race/SpeedStep.h"
#include "race/TimeSlip.h"
#include "session/session.h"

namespace best_play {

// Tries seeds 1 to 9999 in order and takes the first match; 0 is left out because it is the answer
// for "none".
std::uint64_t SoloSeedFor(int steps) {
  for (std::uint64_t seed = 1; seed < 10000; ++seed)
    if (CountdownOfSeed(seed, 1) == steps) return seed;
  return 0;
}

// On false the setup may be partly filled and must not be used. The scene lives only inside this
// call, so what is kept is copied into `s`.
bool ReadSetup(const BestPlayQuery& q, Setup& s) {
  s.seed = SoloSeedFor(q.countdown);
  if (!s.seed) return false;
  SimRace race;
  race.playerClass = q.playerClass;
  race.playerBike = q.playerBike;
  race.distance = q.distance;
  race.mode = 1;
  race.seed = s.seed;
  race.tuning = q.tuning;
  SimScene sim(race);
  engine::Game& game = sim.game();
  engine::Scene& scene = *game.scene();
  auto* pc = scene.FindComponent<PlayerController>();
  auto* gct = scene.FindComponent<GameConTroller>();
  auto* slip = scene.FindComponent<TimeSlip>();
  engine::GameObject* clutch = scene.Find("clutch");
  engine::GameObject* startLine = scene.Find("Vach_XuatPhat");
  engine::GameObject* finishLine = scene.Find("Vach_Dich");
  if (!pc || !gct || !slip || !clutch || !startLine || !finishLine) return false;
  s.bike = pc->XeHienTai;
  s.mucXocGa = pc->MucXocGa;
  s.hesoTraGa = pc->HesoTraGa;
  s.hesoTraDelay = pc->HesoTraDelay;
  s.bonusBase = pc->LayTocdoaoTheoHe();
  s.topGear = pc->TopGear();
  // Gears count from 1 and ModelBike's arrays have 8 slots, so 7 is the highest gear that fits.
  if (s.topGear < 1 || s.topGear >= 8) return false;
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
  s.slipStart = startLine->transform().position().z;
  s.finishMark = slip->far() ? slip->farDistance() : slip->nearDistance();
  // Entry 0 is the time before the first tick, which makes clock[t] the time after tick t.
  s.clock.push_back(game.time().time());
  // Ticks count from 1; the clutch goes down before tick kClutchTick.
  session::Session steps(game);
  session::InputFunction press([&](engine::Game& g) {
    // ticks() counts the ticks already run, so + 1 is the one about to run.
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
  // Stops at the go lamp or after 39999 ticks; in the second case goTick is still 0 and the read
  // fails.
  steps.RunWhile(
      [&](engine::Game&) { return steps.ticks() + 1 < 40000 && !GameConTroller::BatDauDem; });
  if (!s.goTick) return false;
  // The clock runs on as the game's does, a tick at a time.
  const double tick = game.time().tick();
  while (s.clock.size() < 40000) s.clock.push_back(s.clock.back() + tick);
  return true;
}

// Both values stop at their bounds, revs at 0 and 100 and charge at 0 and 3. Because of that the
// order of held and eased ticks matters, not just their number.
void Rev(const Setup& s, bool throttle, float& x, float& c) {
  const float M = s.mucXocGa, D = s.bike.DelayDeBa, dt = s.dt;
  if (throttle) {
    x = std::min(x + M * dt, 100.0f);
    c = std::min(c + D * dt, 3.0f);
  } else {
    x = std::max(x - M * s.hesoTraGa * dt, 0.0f);
    c = std::max(c - D * s.hesoTraDelay * dt, 0.0f);
  }
}

LaunchState LaunchOf(const Setup& s, int held, int eased, float x, float c) {
  LaunchState l;
  l.held = held;
  l.eased = eased;
  l.xoc = x;
  l.charge = c;
  // The bike controller's launch.
  const float T1 = s.bike.TocDoCaoNhatTaiCapSo[1];
  const float t = std::clamp(x / 100, 0.0f, 1.0f);
  // Gear 1's top moves from T1 at no revs to T1 * MaxSpeedKhiXoc at full revs. With T1 60, a
  // factor of 0.5 and revs of 50 it is 60 - 0.5 * 30 = 45.
  l.t1 = T1 - t * (T1 - T1 * s.bike.MaxSpeedKhiXoc);
  // Charge above 1 adds no launch speed, but it takes longer to drain away while the throttle is
  // up.
  l.v0 = s.bike.TocDoDeBa * std::min(c, 1.0f);
  return l;
}

LaunchState LaunchAfter(const Setup& s, int held, int eased) {
  float x = 0, c = 0;
  for (int i = 0; i < held; ++i) Rev(s, true, x, c);
  for (int i = 0; i < eased; ++i) Rev(s, false, x, c);
  return LaunchOf(s, held, eased, x, c);
}

Run Model::Launch(const LaunchState& l, long long release) const {
  Run r;
  r.z = s_.startZ;
  r.d = (r.z + s_.front) - s_.slipStart;
  for (std::size_t g = 0; g < 8 && g < s_.bike.TocDoCaoNhatTaiCapSo.size(); ++g) {
    r.b.XeHienTai.TocDoCaoNhatTaiCapSo[g] = s_.bike.TocDoCaoNhatTaiCapSo[g];
    r.b.XeHienTai.GiaTocTaiCapSo[g] = s_.bike.GiaTocTaiCapSo[g];
  }
  // Has to follow the copy loop, which would put the unreduced top speed back.
  r.b.XeHienTai.TocDoCaoNhatTaiCapSo[1] = l.t1;
  r.b.TocDoHienTai = l.v0;
  // The launch tick: the first step runs at the release, before the move.
  r.tick = release - 1;
  // With a release in tick 300, CanShift first allows a shift in tick 302.
  r.lastShift = release;  // the shift control can be pressed from the next tick
  SpeedStep(r.b);
  r.nextStep = release + kStepTicks;
  Tick(r, false);
  // Tick has just cleared this, since nextStep is already 12 ticks ahead; the step run by hand
  // above is put back on record here.
  r.stepped = true;
  r.gearSteps = 1;
  return r;
}

// The order is shift, move, speed step, contacts, slip. The move therefore uses the speed from
// before this tick's step, but already the bonus of this tick's shift.
void Model::Tick(Run& r, bool shift) const {
  ++r.tick;
  if (shift) {
    // The bike controller's shift: judged on the last step's progress.
    r.lastShift = r.tick;
    const float p = r.b.PhanTramTocDoHienTai;
    // Progress from 85 up to but not including 100 earns the bonus and doubles it on repeats: a
    // base of 5 gives 5, 10, 20. At 100 or more it is lost; below 85 it stays as it was.
    if (p >= 85 && p < 100)
      r.bonus = r.bonus == 0 ? s_.bonusBase : r.bonus * 2;
    else if (p >= 100)
      r.bonus = 0;
    ++r.b.CapSoHienTai;
    r.b.TocDoDaSo = r.b.TocDoHienTai;
    r.b.PhanTramTocDoHienTai = 0;
    r.shifted = true;
    r.gearSteps = 0;
  }
  r.z = r.z + s_.forwardZ * ((r.b.TocDoHienTai + r.bonus) * s_.dt);
  r.stepped = r.tick == r.nextStep;
  if (r.stepped) {
    SpeedStep(r.b);
    r.nextStep += kStepTicks;
    ++r.gearSteps;
  }
  const float edge = r.z + s_.front;
  if (!r.touch && edge >= s_.startLine) r.touch = r.tick;
  if (!r.finish && edge >= s_.finishLine) r.finish = r.tick;
  // The time slip's sample, in its own arithmetic.
  const float d = edge - s_.slipStart;
  const auto t = static_cast<std::size_t>(r.tick);
  // Only forward movement is sampled, which also keeps dd - bd above zero in the divisions below.
  if (d > r.d && t >= 1 && t < s_.clock.size()) {
    const double bd = r.d, dd = d, bt = s_.clock[t - 1], tt = s_.clock[t];
    // Interpolates the crossing inside the tick: from -0.2 to 0.3 between 5.00 s and 5.01 s, the
    // mark is passed 0.4 of the way, at 5.004 s.
    if (r.start < 0 && bd < 0 && 0 <= dd) r.start = bt + (0 - bd) / (dd - bd) * (tt - bt);
    if (r.end < 0 && bd < s_.finishMark && s_.finishMark <= dd)
      r.end = bt + (s_.finishMark - bd) / (dd - bd) * (tt - bt);
  }
  r.d = d;
}

// A finish beyond the clock gives INFINITY, so it ranks behind every timed run. The subtraction is
// done in double and rounded to float once.
float Model::RaceTime(long long finish) const {
  const auto f = static_cast<std::size_t>(finish);
  const auto g = static_cast<std::size_t>(s_.goTick);
  if (f >= s_.clock.size()) return INFINITY;
  return static_cast<float>(s_.clock[f] - s_.clock[g]);  // as the race: from the exact go time
}

double Model::Key(const Run& r, BestGoal goal) const {
  if (!Done(r, goal)) return INFINITY;
  return goal == BestGoal::RaceTime ? static_cast<double>(RaceTime(r.finish)) : Et(r);
}

}  // namespace best_play
