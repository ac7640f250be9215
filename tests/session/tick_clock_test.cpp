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
