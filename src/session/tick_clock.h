// Real time in, fixed ticks out: the front end adds each frame's real
// duration and runs the ticks that are due. A stall longer than the cap is
// dropped, so the game slows down for a moment instead of racing to catch up.
#pragma once

namespace session {

class TickClock {
 public:
  explicit TickClock(double tick, int maxPerFrame = 8) : tick_(tick), max_(maxPerFrame) {}

  // Ticks to run before this frame's draw.
  int Advance(double realSeconds) {
    if (realSeconds > 0) acc_ += realSeconds;
    int n = 0;
    while (acc_ >= tick_ && n < max_) {
      acc_ -= tick_;
      ++n;
    }
    if (acc_ >= tick_) acc_ = 0;
    return n;
  }
  void SetTick(double tick) { tick_ = tick > 0 ? tick : tick_; }
  double pending() const { return acc_; }
  // The fraction of a tick that has passed since the last one ran (0..1):
  // how far a frame drawn now lies between that tick and the next.
  double alpha() const { return acc_ / tick_; }

 private:
  double tick_;
  int max_;
  double acc_ = 0;
};

}  // namespace session
