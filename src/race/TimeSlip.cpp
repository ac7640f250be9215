#include "race/TimeSlip.h"

#include <cmath>
#include <cstring>

#include "data/Keys.h"
#include "engine/game_object.h"
#include "engine/physics.h"
#include "engine/settings_store.h"
#include "engine/time.h"
#include "engine/trace.h"
#include "race/GameConTroller.h"

std::optional<double> RaceEt(const SlipCard& card, bool far) {
  return far ? card.quarter_et_s : card.eighth_et_s;
}

double ShownThousandths(double seconds) {
  return std::copysign(std::round(std::fabs(seconds) * 1000), seconds);  // as FormatF3 rounds
}

bool IsNewBest(const SlipCard& run, bool far, const SlipCard* best) {
  const std::optional<double> et = RaceEt(run, far);
  if (run.falseStart || !et) return false;
  if (!best) return true;
  const std::optional<double> bestEt = RaceEt(*best, far);
  // Quicker as the result shows it, to the thousandth: a run that reads the
  // same time is no new best.
  return !bestEt || ShownThousandths(*et) < ShownThousandths(*bestEt);
}

namespace {
float FrontOffset(const engine::GameObject* bike) {
  if (!bike) return 0;
  const auto* box = bike->GetComponent<engine::Collider>();
  if (!box) return 0;
  engine::Vec3 lo, hi;
  box->WorldBox(lo, hi);
  return hi.z - bike->transform().position().z;
}

float Z(const engine::GameObject* o) { return o ? o->transform().position().z : 0.0f; }

// A line's float position is off its designed distance by some 1e-5 units;
// the designed distance (201 m is 723.6 units) is what a reader of the trace knows.
double LineDistance(const engine::GameObject* line, float startZ) {
  return std::round((static_cast<double>(Z(line)) - startZ) * 1000) / 1000;
}
}  // namespace

void TimeSlip::Awake() {
  // Read before the controller's Start moves the finish out to the far line.
  startZ_ = Z(StartLine);
  nearD_ = LineDistance(NearLine, startZ_);
  farD_ = FarLine ? LineDistance(FarLine, startZ_) : nearD_;
  far_ = store().GetInt(Keys::DuongChay) == 1 && FarLine && NearLine;
  opponentRaced_ = !GameConTroller::RidesAlone(store().GetInt(Keys::SingleMode)) && AI;
  marks_ = {0,
            slip_marks::k60ft,
            slip_marks::k330ft,
            nearD_ - slip_marks::kTrap,
            nearD_,
            slip_marks::k1000ft,
            farD_ - slip_marks::kTrap,
            farD_};
  bikes_[0] = {};
  bikes_[1] = {};
  bikes_[0].object = Player1;
  bikes_[1].object = AI;
  for (Bike& b : bikes_) {
    b.frontOffset = FrontOffset(b.object);
    b.d = FrontPastStart(b);
  }
  cards_ = {};
  shiftCount_ = 0;
  launch_ = {};
  goT_.reset();
}

void TimeSlip::Start() {
  if (!gct) gct = gameObject().GetComponent<GameConTroller>();
}

// Runs after both bikes have moved this tick (it is created after them), so
// each sample is where the bikes are at this tick's clock.
void TimeSlip::Update() {
  Sample(bikes_[0], "player");
  if (opponentRaced_) Sample(bikes_[1], "ai");
  Fill(0);
  Fill(1);
}

// Worked in float, as the positions are, so the trace's "d" reads back exactly.
float TimeSlip::FrontPastStart(const Bike& b) const {
  return Z(b.object) + b.frontOffset - startZ_;
}

void TimeSlip::Sample(Bike& b, const char* who) {
  if (!b.object) return;
  const double t = time().time();
  const double d = FrontPastStart(b);
  if (b.sampled && d > b.d) {
    for (std::size_t m = 0; m < kMarks; ++m) {
      if (b.crossed[m] || !(b.d < marks_[m] && marks_[m] <= d)) continue;
      b.crossed[m] = b.t + (marks_[m] - b.d) / (d - b.d) * (t - b.t);
    }
  }
  b.d = d;
  b.t = t;
  b.sampled = true;
  if (auto* tr = trace())
    tr->Emit("pos",
             {engine::TraceField::Num("t", t), engine::TraceField::Str("bike", who),
              engine::TraceField::Num("d", d)},
             "pos");
}

void TimeSlip::Fill(std::size_t i) {
  const Bike& b = bikes_[i];
  SlipCard& c = cards_[i];
  c.falseStart = i == 0 && gct && gct->DeBaLoi;
  if (goT_ && b.launchT) c.reaction_s = *b.launchT - *goT_;
  const auto& x = b.crossed;
  if (!x[kStart]) return;
  const double s = *x[kStart];
  auto since = [&](Mark m) { return x[m] ? std::optional<double>(*x[m] - s) : std::nullopt; };
  // Units per second are km/h: a unit is 1/3.6 m.
  auto trap = [&](Mark from, Mark to) {
    return x[from] && x[to] && *x[to] > *x[from]
               ? std::optional<double>(slip_marks::kTrap / (*x[to] - *x[from]))
               : std::nullopt;
  };
  c.t60ft_s = since(k60);
  c.t330ft_s = since(k330);
  c.eighth_et_s = since(kNear);
  c.eighth_trap_kmh = trap(kNearTrap, kNear);
  if (!far_) return;
  c.t1000ft_s = since(k1000);
  c.quarter_et_s = since(kFar);
  c.quarter_trap_kmh = trap(kFarTrap, kFar);
}

void TimeSlip::NoteGo(double t) {
  if (!goT_) goT_ = t;
}

void TimeSlip::NotePlayerLaunch(double t, float revs, float charge) {
  if (launch_.done) return;
  launch_ = {true, revs, charge, t};
  bikes_[0].launchT = t;
}

void TimeSlip::NoteOpponentLaunch(double t) {
  if (!bikes_[1].launchT) bikes_[1].launchT = t;
}

void TimeSlip::NoteShift(int from, int to, float progress, const char* result, double t) {
  if (shiftCount_ >= kMaxShifts) return;
  Verdict v = Verdict::None;
  if (result && std::strcmp(result, "PERFECT") == 0)
    v = Verdict::Perfect;
  else if (result && std::strcmp(result, "early") == 0)
    v = Verdict::Early;
  else if (result && std::strcmp(result, "late") == 0)
    v = Verdict::Late;
  shifts_[shiftCount_++] = {from, to, progress, v, t};
}
