// Motion drawn evenly at any refresh rate: the front end's clock runs whole
// ticks (1/120 s), so a 90 Hz display gets 1, 1, 2 ticks a frame and a 144 Hz
// one repeats a tick about every sixth frame. Each frame is drawn between the
// last two ticks by the clock's fraction, so a bike at constant speed moves
// the same step every frame. The game itself stays on its ticks.
#ifdef DRAGBIKE_HAVE_SDL
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/game_fixture.h"
#include "engine/game_object.h"
#include "engine/scene.h"
#include "engine/visual.h"
#include "platform/sdl/offscreen.h"
#include "session/tick_clock.h"

namespace {

using engine::GameObject;

// Moves its object along +z at a set speed every tick, as the race moves a bike.
struct Ride : engine::Component {
  float speed = 40;
  void Update() override { transform().localPosition.z += speed * game().time().deltaTime(); }
};

struct Frames {
  std::vector<float> steps;  // how far the drawn bike moved from one frame to the next
  float tickPlace = 0;       // where the game has the bike after the last tick
  float drawnPlace = 0;      // where the last frame drew it
};

// A camera and an object riding along +z (with a box to draw when `drawn`).
GameObject& RideScene(testing_support::HeadlessGame& h, bool drawn) {
  GameObject* rider = nullptr;
  h.Load("ride", [&](engine::Scene& s) {
    GameObject& cam = s.CreateObject("cam");
    cam.transform().localPosition = {6, 2, 0};
    cam.AddComponent<engine::Camera>();
    rider = &s.CreateObject("bike");
    if (drawn) {
      auto& v = rider->AddComponent<engine::Visual>();
      v.kind = "box";
      v.size = {0.8f, 1.2f, 2.0f};
    }
    rider->AddComponent<Ride>();
  });
  return *rider;
}

// `frames` frames at `hz` through the front end's clock; blended or not.
Frames Drive(double hz, int frames, bool blend) {
  testing_support::HeadlessGame h;
  GameObject* bike = &RideScene(h, true);
  sdlfront::Offscreen screen;
  std::string err;
  EXPECT_TRUE(screen.Open(64, 36, err)) << err;
  render::Renderer& r = screen.renderer();
  session::TickClock clock(h.game.time().tick());
  Frames out;
  float last = 0;
  for (int f = 0; f < frames; ++f) {
    for (int n = clock.Advance(1.0 / hz); n > 0; --n) {
      h.game.Tick();
      r.NoteTick(h.game);
    }
    render::FrameOptions fo;
    if (blend) fo.tickFraction = clock.pending() / h.game.time().tick();
    screen.Render(h.game, fo);
    const float z = r.DrawnPlacement(*bike).p.z;
    if (f > 8) out.steps.push_back(z - last);  // past the first ticks
    last = z;
  }
  out.tickPlace = bike->transform().position().z;
  out.drawnPlace = last;
  return out;
}

// The largest step over the smallest, against the mean step.
float Spread(const std::vector<float>& steps) {
  float lo = steps[0], hi = steps[0], sum = 0;
  for (float s : steps) {
    lo = std::min(lo, s);
    hi = std::max(hi, s);
    sum += s;
  }
  return (hi - lo) / (sum / static_cast<float>(steps.size()));
}

}  // namespace

TEST(platformEvenMotion, TheDrawnBikeAdvancesAnEvenStepEveryFrameAtCommonRefreshRates) {
  for (double hz : {60.0, 90.0, 120.0, 144.0}) {
    SCOPED_TRACE(testing::Message() << hz << " Hz");
    const Frames blended = Drive(hz, 120, true);
    ASSERT_GT(blended.steps.size(), 100u);
    EXPECT_LE(Spread(blended.steps), 0.05f) << "an even step every frame";
    float mean = 0;
    for (float s : blended.steps) mean += s;
    mean /= static_cast<float>(blended.steps.size());
    EXPECT_NEAR(mean, 40 / hz, 40 / hz * 0.02) << "at the bike's own speed";
    // Drawn at most one tick behind where the game has it.
    EXPECT_LE(blended.tickPlace - blended.drawnPlace, 40.0f / 120 + 1e-3f);
    EXPECT_GE(blended.tickPlace - blended.drawnPlace, -1e-3f);
  }
  // The last tick as it is, as before: 1, 1, 2 ticks a frame at 90 Hz, a
  // repeated picture about every sixth frame at 144 Hz.
  for (double hz : {90.0, 144.0}) {
    SCOPED_TRACE(testing::Message() << hz << " Hz, unblended");
    EXPECT_GT(Spread(Drive(hz, 120, false).steps), 0.5f);
  }
}

// What the scene gains while it runs is blended too: an object made mid-race
// and one that is given its Visual late are followed from their next tick.
TEST(platformEvenMotion, ObjectsMadeOrGivenAVisualLaterAreBlendedToo) {
  testing_support::HeadlessGame h;
  GameObject* plain = &RideScene(h, false);
  sdlfront::Offscreen screen;
  std::string err;
  ASSERT_TRUE(screen.Open(64, 36, err)) << err;
  render::Renderer& r = screen.renderer();
  auto tick = [&] {
    h.game.Tick();
    r.NoteTick(h.game);
  };
  const float step = 40.0f * static_cast<float>(h.game.time().tick());
  auto halfWay = [&](GameObject& o) {
    for (int i = 0; i < 3; ++i) tick();
    render::FrameOptions half;
    half.tickFraction = 0.5;
    screen.Render(h.game, half);
    EXPECT_NEAR(r.DrawnPlacement(o).p.z, o.transform().position().z - step / 2, step * 0.01f)
        << o.name << " is drawn half way between its last two ticks";
  };
  for (int i = 0; i < 3; ++i) tick();
  plain->AddComponent<engine::Visual>().kind = "box";
  halfWay(*plain);
  GameObject& late = h.scene().CreateObject("late");
  late.AddComponent<engine::Visual>().kind = "box";
  late.AddComponent<Ride>();
  halfWay(late);
}
#endif
