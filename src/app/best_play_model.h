// The copy of the player's race rules that the best-play search steps: the
// launch the throttle sets up, the speed step (the race's own SpeedStep), the
// shift and its judgement, the contacts with the lines and the time slip's
// crossings, tick by tick as the race scene runs them. Numbers are read from
// a real load of the scene, so the copy agrees with the game bit for bit; the
// search plays its answer in the real scene to make sure.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "app/best_play.h"
#include "data/DragBike.h"

namespace best_play {

constexpr long long kStepTicks = 12;  // a speed step every 0.1 s
// The throttle can go down from the tick after the clutch's.
constexpr long long kFirstThrottleTick = kClutchTick + 1;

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
  float slipStart = 0;     // the start line's position, which the slip measures from
  double finishMark = 0;   // the slip's mark of the distance's line, units past slipStart
  long long goTick = 0;    // tick in which the go lamp lights
  std::uint64_t seed = 0;  // a solo-run seed with this countdown
  std::vector<double> clock;  // game clock after each tick
};

// A solo-run seed whose countdown has `steps` steps; 0 if none is found.
std::uint64_t SoloSeedFor(int steps);
bool ReadSetup(const BestPlayQuery& query, Setup& setup);

// The throttle held for `held` ticks, then up for `eased` ticks up to the
// clutch's release, and what that leaves: the revs and the charge, gear 1's
// top speed and the launch speed they give.
struct LaunchState {
  int held = 0, eased = 0;
  float xoc = 0, charge = 0;
  float t1 = 0, v0 = 0;
};
LaunchState LaunchAfter(const Setup& s, int held, int eased);
// One tick of the bike controller's revving before the launch.
void Rev(const Setup& s, bool throttle, float& xoc, float& charge);
// What the clutch's release makes of the revs and charge `held` + `eased` ticks left.
LaunchState LaunchOf(const Setup& s, int held, int eased, float xoc, float charge);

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

// The player's bike from the launch on, as at the end of a tick.
struct Run {
  ModelBike b;
  float bonus = 0;          // TocDoAo
  float z = 0;              // the bike's position
  float d = 0;              // its front past the slip's start, as the slip last sampled it
  long long tick = 0;       // last tick run
  long long nextStep = 0;   // tick of the next speed step
  long long lastShift = 0;  // tick of the last shift release (the release tick before any)
  long long touch = 0;      // tick of the start line contact; 0: none yet
  long long finish = 0;     // tick of the finish line contact; 0: none yet
  double start = -1, end = -1;  // the slip's crossings of its start and finish marks; < 0: not yet
  bool stepped = false;     // a speed step ran in the last tick
  bool shifted = false;     // a shift since the launch
  int gearSteps = 0;        // speed steps in this gear, the launch's own included
};

class Model {
 public:
  explicit Model(const Setup& s) : s_(s) {}

  // The clutch let go in tick `release` with the launch `l`.
  Run Launch(const LaunchState& l, long long release) const;
  // One tick; `shift`: the shift control is let go in it (the caller keeps
  // to what the controls allow, CanShift).
  void Tick(Run& r, bool shift) const;
  bool CanShift(const Run& r) const {
    return r.b.CapSoHienTai < s_.topGear && r.tick + 1 >= r.lastShift + 2;
  }
  bool Legal(const Run& r) const { return r.touch >= s_.goTick; }
  // Over the line as `goal` measures it: the finish contact, and for the slip
  // its crossing of the mark too.
  bool Done(const Run& r, BestGoal goal) const {
    return r.finish && (goal == BestGoal::RaceTime || r.end >= 0);
  }
  // What `goal` ranks a finished run by: race time from the go lamp, or the slip's ET.
  double Key(const Run& r, BestGoal goal) const;
  float RaceTime(long long finish) const;
  double Et(const Run& r) const { return r.end - r.start; }
  long long LastTick() const { return static_cast<long long>(s_.clock.size()) - 1; }
  const Setup& setup() const { return s_; }

 private:
  const Setup& s_;
};

}  // namespace best_play
