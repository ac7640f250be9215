// The browser canvas's render scale: it gives way only after late frames
// have gone on a while, comes back only after a longer run of quick ones,
// never drops below half the device's pixels, and ignores the gap of a pause
// or a hidden tab. The canvas's pixels round to the nearest whole pixel.
#ifdef DRAGBIKE_HAVE_SDL
#include "platform/sdl/canvas_size.h"

#include <gtest/gtest.h>

namespace {
using Scaler = sdlfront::CanvasSize::Scaler;

void Frames(Scaler& s, double frame, double seconds) {
  for (double t = 0; t < seconds; t += frame) s.Frame(frame);
}

TEST(CanvasScale, LateFramesLowerItAndQuickOnesRaiseItBack) {
  Scaler s;
  Frames(s, 1.0 / 60, 2);  // learns the display's rate
  ASSERT_FLOAT_EQ(s.scale, 1);
  Frames(s, 1.0 / 60 * 1.2, 3);  // a little slow but within the display's slack
  EXPECT_FLOAT_EQ(s.scale, 1);
  Frames(s, 1.0 / 30, 0.4);
  EXPECT_FLOAT_EQ(s.scale, 1) << "a short run of late frames is a hiccup, not a cost";
  Frames(s, 1.0 / 30, 0.3);
  EXPECT_LT(s.scale, 1);
  Frames(s, 1.0 / 30, 30);
  EXPECT_FLOAT_EQ(s.scale, 0.5f) << "never below half the device's pixels";
  const float low = s.scale;
  Frames(s, 1.0 / 60, 3.5);
  EXPECT_FLOAT_EQ(s.scale, low) << "it comes back only after a long run of quick frames";
  Frames(s, 1.0 / 60, 60);
  EXPECT_FLOAT_EQ(s.scale, 1);
}

TEST(CanvasScale, PausesAndNonsenseSayNothing) {
  Scaler s;
  Frames(s, 1.0 / 60, 1);
  for (double gap : {2.0, 0.6, 0.0, -1.0, 1e300})
    for (int i = 0; i < 20; ++i) s.Frame(gap);
  EXPECT_FLOAT_EQ(s.scale, 1);
  EXPECT_NEAR(s.display, 1.0 / 60, 1e-3);
}

TEST(CanvasScale, BackingRoundsToWholePixels) {
  struct Case {
    double w, h, ratio;
    int pw, ph;
  } cases[] = {{844, 390, 3, 2532, 1170}, {844, 390, 1.275, 1076, 497}, {0.2, 0.2, 1, 1, 1},
               {412.5, 915.3, 2.625, 1083, 2403}};
  for (const Case& c : cases) {
    int w = 0, h = 0;
    sdlfront::CanvasSize::Backing(c.w, c.h, c.ratio, w, h);
    EXPECT_EQ(w, c.pw) << c.w << " x " << c.ratio;
    EXPECT_EQ(h, c.ph) << c.h << " x " << c.ratio;
  }
}

}  // namespace
#endif
