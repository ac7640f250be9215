// The drawing budget: once a screen is up, drawing its frames allocates
// nothing on the heap, and text is shaped once per change (not per frame, not
// per size of a pop-in). Every operator new of this test binary is counted.
// Built only with the window front end.
#ifdef DRAGBIKE_HAVE_SDL
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "common/game_fixture.h"
#include "data/Pelnox.h"
#include "engine/scene.h"
#include "platform/sdl/offscreen.h"
#include "platform/sdl/text.h"
#include "scenes/scenes.h"

namespace {
std::atomic<long long> gNews{0};
void* Allocate(std::size_t n) {
  gNews.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t n) { return Allocate(n); }
void* operator new[](std::size_t n) { return Allocate(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  gNews.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
  gNews.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(n ? n : 1);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace {

struct Rig {
  Rig() {
    Pelnox::SetOpenDragBike(h.store, 1, 0);
    Pelnox::SetOpenDragBike(h.store, 0, 0);
    RegisterGameScenes(h.game);
    std::string err;
    EXPECT_TRUE(screen.Open(320, 180, err)) << err;
  }
  engine::GameObject& Control(const char* name) {
    engine::GameObject* o = h.scene().Find(name);
    EXPECT_NE(o, nullptr) << name;
    return *o;
  }
  // Runs `seconds` at 30 frames a second; counts allocations made while drawing.
  long long Frames(double seconds) {
    long long drawing = 0;
    for (int i = 0; i < static_cast<int>(seconds * 30); ++i) {
      h.Ticks(4);
      screen.renderer().StepEffects(h.game);
      const long long before = gNews.load();
      screen.Render(h.game);
      drawing += gNews.load() - before;
    }
    return drawing;
  }
  testing_support::HeadlessGame h;
  sdlfront::Offscreen screen;
};

}  // namespace

TEST(platformDrawBudget, ARaceFromCountdownToResultDrawsWithoutAllocating) {
  Rig r;
  r.h.game.LoadScene("2k");
  r.Frames(0.3);
  r.h.game.PressControl(r.Control("clutch"));
  r.Frames(0.3);
  r.h.game.PressControl(r.Control("throttle"));
  r.Frames(0.5);  // the first puff and every HUD label have been seen once
  EXPECT_EQ(r.Frames(2.5), 0) << "revving through the countdown";
  r.h.game.ReleaseControl(r.Control("throttle"));
  r.h.game.ReleaseControl(r.Control("clutch"));
  r.Frames(0.5);
  EXPECT_EQ(r.Frames(1.5), 0) << "running, the speed read-out changing every step";
  for (int i = 0; i < 3; ++i) {
    r.h.game.PressControl(r.Control("shift"));
    r.Frames(0.05);
    r.h.game.ReleaseControl(r.Control("shift"));
    EXPECT_EQ(r.Frames(1.2), 0) << "shift " << i << " and its notices";
  }
}

TEST(platformDrawBudget, TextIsShapedOncePerChangeNotPerFrameOrPopIn) {
  Rig r;
  r.h.game.LoadScene("MenuGame");
  r.Frames(0.5);
  r.h.game.PressControl(r.Control("btn_garage"));
  r.h.game.ReleaseControl(r.Control("btn_garage"));
  r.Frames(1.0);  // the garage has popped in and settled
  sdlfront::TextCache& text = r.screen.text();
  const long long settled = text.shaped();
  EXPECT_EQ(r.Frames(0.5), 0);
  EXPECT_EQ(text.shaped(), settled) << "an unchanged screen shapes nothing";
  r.h.game.PressControl(r.Control("garage_next"));
  r.h.game.ReleaseControl(r.Control("garage_next"));
  EXPECT_EQ(r.Frames(1.0), 0) << "browsing to the next bike";
  const long long browsed = text.shaped() - settled;
  EXPECT_GE(browsed, 1) << "the new bike's name is shaped";
  EXPECT_LE(browsed, 8) << "once per changed label, whatever the pop-in does";
  const long long after = text.shaped();
  r.Frames(0.5);
  EXPECT_EQ(text.shaped(), after);
}

#endif  // DRAGBIKE_HAVE_SDL
