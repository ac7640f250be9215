// Bikes and riders drawn from stored numbers at the int limits: the paint and
// suit picks stay defined (no overflow) and the models still draw.
// Built only with the window front end.
#ifdef DRAGBIKE_HAVE_SDL
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "common/game_fixture.h"
#include "engine/scene.h"
#include "engine/visual.h"
#include "platform/sdl/offscreen.h"

namespace {

// Renders one model per case in a fresh off-screen screen and headless game, with variant and
// shade at the int limits, then counts the sampled pixels that differ from the camera's
// background. The 0, 0 bike goes through the same check as an ordinary case.
TEST(platformExtremeLooks, BikesAndRidersOfAnyVariantAndClassDraw) {
  constexpr int kMax = std::numeric_limits<int>::max();
  constexpr int kMin = std::numeric_limits<int>::min();
  struct Case {
    const char* kind;
    int variant, shade;
  };
  const Case cases[] = {{"bike", kMax, kMax}, {"bike", kMin, kMin}, {"bike", kMax, kMin},
                        {"rider", kMax, 0},   {"rider", kMin, 0},   {"bike", 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + " " + std::to_string(c.variant) + " " +
                 std::to_string(c.shade));
    sdlfront::Offscreen screen;
    std::string err;
    ASSERT_TRUE(screen.Open(320, 180, err)) << err;
    testing_support::HeadlessGame h;
    const engine::Color sky{20, 30, 60, 255};
    h.Load("looks", [&](engine::Scene& s) {
      auto& cam = s.CreateObject("cam");
      cam.transform().localPosition = {0, 1, -4};
      cam.AddComponent<engine::Camera>().background = sky;
      auto& model = s.CreateObject("model");
      auto& v = model.AddComponent<engine::Visual>();
      v.kind = c.kind;
      v.variant = c.variant;
      v.shade = c.shade;
      v.size = {0.8f, 1.2f, 2.0f};
    });
    h.Ticks(1);
    screen.Render(h.game);
    int drawn = 0;
    // Every fourth pixel each way gives 45 rows of 80, 3600 samples in all.
    for (int y = 0; y < 180; y += 4) {
      for (int x = 0; x < 320; x += 4) {
        const engine::Color p = screen.PixelAt(x, y);
        // The comparison adds 1 for a pixel that differs from the sky in any channel and 0
        // otherwise, so the background colour must match the camera's exactly.
        drawn += p.r != sky.r || p.g != sky.g || p.b != sky.b;
      }
    }
    EXPECT_GT(drawn, 20) << "the model is drawn";
  }
}

}  // namespace
#endif  // DRAGBIKE_HAVE_SDL
