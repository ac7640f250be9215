// Scenery kept from frame to frame draws the picture that making it afresh
// every frame draws: a race at 90 Hz (frames between ticks, the camera
// moving) through two renderers, one keeping its still models and one not,
// pixel for pixel; and nothing that stands still is made twice.
#ifdef DRAGBIKE_HAVE_SDL
#include <gtest/gtest.h>

#include <string>

#include "common/game_fixture.h"
#include "data/Pelnox.h"
#include "engine/scene.h"
#include "platform/sdl/offscreen.h"
#include "render/renderer.h"
#include "scenes/scenes.h"
#include "session/tick_clock.h"

TEST(platformStillModels, KeptSceneryDrawsTheSamePixelsAsMadeAfresh) {
  testing_support::HeadlessGame h;
  Pelnox::SetOpenDragBike(h.store, 1, 0);
  Pelnox::SetOpenDragBike(h.store, 0, 0);
  RegisterGameScenes(h.game);
  sdlfront::Offscreen kept, afresh;
  std::string err;
  ASSERT_TRUE(kept.Open(320, 180, err)) << err;
  ASSERT_TRUE(afresh.Open(320, 180, err)) << err;
  afresh.renderer().KeepStillModels(false);
  h.game.LoadScene("2k");
  session::TickClock clock(h.game.time().tick());
  auto control = [&](const char* name) -> engine::GameObject& {
    engine::GameObject* o = h.scene().Find(name);
    EXPECT_NE(o, nullptr) << name;
    return *o;
  };
  int frames = 0, differing = 0, fewestKept = 1 << 30;
  // The countdown revving, the launch, then running down the strip.
  for (double until : {1.0, 5.5, 9.0}) {
    if (until == 5.5) h.game.PressControl(control("clutch")), h.game.PressControl(control("throttle"));
    if (until == 9.0) h.game.ReleaseControl(control("clutch"));
    while (h.game.time().unscaledTime() < until) {
      for (int n = clock.Advance(1.0 / 90); n > 0; --n) {
        h.game.Tick();
        kept.renderer().NoteTick(h.game);
        afresh.renderer().NoteTick(h.game);
      }
      render::FrameOptions fo;
      fo.tickFraction = clock.pending() / h.game.time().tick();
      kept.Render(h.game, fo);
      afresh.Render(h.game, fo);
      ++frames;
      if (kept.Pixels() != afresh.Pixels()) ++differing;
      if (frames > 1) fewestKept = std::min(fewestKept, kept.renderer().stillStats().drawn);
    }
  }
  EXPECT_EQ(differing, 0) << "of " << frames << " frames";
  EXPECT_GT(fewestKept, 50) << "trees and buildings drawn from what was kept, every frame";
  EXPECT_EQ(afresh.renderer().stillStats().drawn, 0);
  EXPECT_EQ(kept.renderer().stillStats().remade, 0) << "scenery stands still";
}

#endif  // DRAGBIKE_HAVE_SDL
