// How revs and launch charge rise and fall in the countdown, by bike class:
// the player's bike steps by these, and the guide and the launch verdict
// teach with the same figures.
#pragma once

#include "data/DragBike.h"

namespace launch_charge {

inline constexpr float kMaxCharge = 3;  // what holding the throttle stores at most

// Revs gained a second with the throttle held (Xoc 0..100), by class.
inline float RevRise(int he) { return he == 0 ? 230.0f : he == 1 ? 180.0f : he == 2 ? 210.0f : 0.0f; }
// The share of the rise the revs fall by a second with the throttle let go.
inline float RevFall(int he) { return he == 0 ? 0.88f : he == 1 ? 0.6f : he == 2 ? 0.8f : 0.0f; }
// The share of its charge rate (DelayDeBa) the charge drains by a second.
inline float ChargeDrain(int he) { return he == 0 ? 0.8f : he == 1 ? 0.5f : he == 2 ? 0.65f : 0.0f; }

// From a full store (throttle held long enough), after the throttle is let go:
// how long a launch still gets a full charge, when none is left, and when the
// revs are down to nothing from full. Zero rates give zero times.
struct AfterLetGo {
  float fullFor = 0, goneAfter = 0, revsDownAfter = 0;  // s
};
inline AfterLetGo Timings(int he, const DragBike& bike) {
  AfterLetGo t;
  const float drain = bike.DelayDeBa * ChargeDrain(he);
  if (drain > 0) {
    t.fullFor = (kMaxCharge - 1) / drain;
    t.goneAfter = kMaxCharge / drain;
  }
  const float fall = RevRise(he) * RevFall(he);
  if (fall > 0) t.revsDownAfter = 100 / fall;
  return t;
}

}  // namespace launch_charge
