// The front end's clock: real time in, whole ticks out.
#include "session/tick_clock.h"

#include <gtest/gtest.h>

TEST(sessionTickClock, RunsDueTicksAndDropsAStallBeyondTheCap) {
  session::TickClock clock(1.0 / 120, 8);
  EXPECT_EQ(clock.Advance(1.0 / 60), 2);         // a 60 Hz frame: two ticks
  EXPECT_EQ(clock.Advance(1.0 / 240), 0);        // half a tick carried
  EXPECT_EQ(clock.Advance(1.0 / 240), 1);
  EXPECT_EQ(clock.Advance(2.0), 8) << "a two-second stall runs the cap, not 240 ticks";
  EXPECT_LT(clock.pending(), 1.0 / 120) << "and the rest is dropped";
  EXPECT_EQ(clock.Advance(1.0 / 60), 2) << "then it is back to real time";
  EXPECT_EQ(clock.Advance(-1), 0) << "a clock that went backwards runs nothing";
}

TEST(sessionTickClock, AlphaIsTheFractionOfATickSinceTheLastOne) {
  // Display rates against 120 Hz ticks: after some frames the fraction left
  // over is what a frame drawn now lies past the last tick.
  struct Case {
    double hz;
    int frames;
    int ticks;     // ticks run over those frames
    double alpha;  // after the last of them
  } cases[] = {
      {90, 1, 1, 1.0 / 3},  // 11.1 ms: one tick and a third
      {90, 2, 2, 2.0 / 3},
      {90, 4, 5, 1.0 / 3},
      {144, 1, 0, 5.0 / 6},  // 6.9 ms: not yet a tick
      {144, 2, 1, 2.0 / 3},
      {144, 5, 4, 1.0 / 6},
      {50, 3, 7, 0.2},  // 20 ms: two ticks and two fifths
  };
  for (const auto& c : cases) {
    session::TickClock clock(1.0 / 120, 8);
    int ticks = 0;
    for (int f = 0; f < c.frames; ++f) ticks += clock.Advance(1.0 / c.hz);
    EXPECT_EQ(ticks, c.ticks) << c.hz << " Hz, " << c.frames << " frames";
    EXPECT_NEAR(clock.alpha(), c.alpha, 1e-9) << c.hz << " Hz, " << c.frames << " frames";
    EXPECT_GE(clock.alpha(), 0);
    EXPECT_LT(clock.alpha(), 1);
  }
  session::TickClock stalled(1.0 / 120, 8);
  stalled.Advance(2.0);
  EXPECT_EQ(stalled.alpha(), 0) << "a dropped stall leaves nothing between the ticks";
}
